// Test > Practice ... and Test > Print worksheet ...: the dialogs, the practice test they start,
// and worksheets printed or saved through them, the same as the sheet tool's.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "column_working.h"
#include "gui_fixture.h"
#include "number_text.h"
#include "practice.h"
#include "practice_dialog.h"
#include "print_sheet_dialog.h"
#include "question_generator.h"
#include "quillsum_review.h"

using quillsum::TdPractice;
using quillsum::TdPrintSheet;
using quillsum::TfQuillsum;
using quillsum::TfReview;
using quillsum::TPracticeFocus;
using quillsum::testing::TProgramFixture;

namespace {

// Waits from the event loop for a visible modal dialog of type T (a dialog opened from another
// is found, not its parent) and hands it to act once. Gives up after about ten seconds.
template <typename T>
std::shared_ptr<bool> AnswerDialog(std::function<void(T*)> act) {
    auto seen = std::make_shared<bool>(false);
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer,
                     [timer, seen, act = std::move(act), tries = 0]() mutable {
                         T* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
                         if (dialog == nullptr || !dialog->isVisible()) {
                             if (++tries > 2000) {
                                 timer->deleteLater();
                                 timer->stop();
                             }
                             return;
                         }
                         timer->stop();
                         timer->deleteLater();
                         *seen = true;
                         act(dialog);
                     });
    timer->start();
    return seen;
}

QString Text(double x) {
    return QString::fromStdString(quillsum::NumberToText(x, '.'));
}

int Decimals(double x) {
    const QString t = Text(x);
    return t.contains(u'.') ? static_cast<int>(t.size() - t.indexOf(u'.') - 1) : 0;
}

QString Digits(double x) {
    return Text(x).remove(u'.');
}

// What a pupil sees of each focus, checked on the question in the window.
bool HasFocus(TPracticeFocus focus, double multiplicand, double multiplier) {
    const QString b = Digits(multiplier);
    switch (focus) {
        case TPracticeFocus::pfOneDigit:
            return b.size() == 1 && b != QStringLiteral("1") && b != QStringLiteral("0");
        case TPracticeFocus::pfCarries: {
            // Every row: at least two carries when multiplying the multiplicand by the digit.
            for (const QChar d : b) {
                int carries = 0;
                int carry = 0;
                const QString a = Digits(multiplicand);
                for (qsizetype i = a.size() - 1; i >= 0; --i) {
                    carry = (a[i].digitValue() * d.digitValue() + carry) / 10;
                    carries += carry > 0 ? 1 : 0;
                }
                if (carries < 2) {
                    return false;
                }
            }
            return true;
        }
        case TPracticeFocus::pfShift:
            return b.size() >= 2 && !b.contains(u'0') && !b.contains(u'1');
        case TPracticeFocus::pfZeros: {
            const auto inner = [](const QString& s) {
                return s.mid(1, s.size() - 2).contains(u'0');
            };
            return inner(Digits(multiplicand)) || inner(b);
        }
        case TPracticeFocus::pfDecimalPoint:
            return Decimals(multiplicand) > 0 && Decimals(multiplier) > 0 &&
                   Decimals(multiplicand) != Decimals(multiplier);
    }
    return false;
}

QString PdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        return QStringLiteral("pdftotext failed on ") + pdf;
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

class TestPracticePrint : public QObject {
    Q_OBJECT

private slots:
    void init() { fixture_ = std::make_unique<TProgramFixture>(); }
    void cleanup() { fixture_.reset(); }

    void practiceDialogStartsAPracticeTest_data();
    void practiceDialogStartsAPracticeTest();
    void practiceCancelKeepsTheTest();
    void practiseThisFromTheReview_data();
    void practiseThisFromTheReview();
    void saveAsPdfIsTheSheetToolsSheet();
    void printGoesThroughThePrintDialog();
    void failedSaveIsReportedAndTheDialogStays();
    void cancelWritesNothing_data();
    void cancelWritesNothing();

private:
    TfQuillsum& Main() { return fixture_->Main(); }
    // Writes a worksheet row ("ed3".. rows 3 to 6, or the result row) as 8 characters.
    void WriteRow(int row, const std::string& text);
    void WriteResult(const std::string& text);
    std::unique_ptr<TProgramFixture> fixture_;
};

void TestPracticePrint::practiceDialogStartsAPracticeTest_data() {
    QTest::addColumn<int>("focus");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("decimals");
    QTest::newRow("one-digit") << 0 << QStringLiteral("One-digit multiplier") << false;
    QTest::newRow("carries") << 1 << QStringLiteral("Carrying") << true;
    QTest::newRow("shift") << 2 << QStringLiteral("Shifting the rows") << false;
    QTest::newRow("zeros") << 3 << QStringLiteral("Zeros") << false;
    QTest::newRow("decimal-point") << 4 << QStringLiteral("Decimal point") << false;
}

void TestPracticePrint::practiceDialogStartsAPracticeTest() {
    QFETCH(int, focus);
    QFETCH(QString, caption);
    QFETCH(bool, decimals);
    const auto chosen = static_cast<TPracticeFocus>(focus);
    if (decimals) {
        Main().mOptionsDecimal->trigger();
    }
    // Half-way through a normal test.
    Main().btQuestion->click();
    fixture_->TypeProduct();
    Main().btQuestion->click();
    QCOMPARE(Main().State().QuestionNumber, 1);

    QStringList captions;
    int proposed = 0;
    const auto seen = AnswerDialog<TdPractice>([&](TdPractice* d) {
        for (QRadioButton* rb : d->rbFocus) {
            captions << rb->text();
        }
        proposed = d->seQuestions->value();
        d->rbFocus[static_cast<std::size_t>(focus)]->click();
        d->seQuestions->setValue(6);
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    Main().mTestPractice->trigger();
    QVERIFY(*seen);
    QCOMPARE(captions, (QStringList{"One-digit multiplier", "Carrying", "Shifting the rows",
                                    "Zeros", "Decimal point"}));
    QCOMPARE(proposed, 10);

    QCOMPARE(Main().windowTitle(), QStringLiteral("Arithmetic trainer - practice: ") + caption);
    QCOMPARE(Main().Practice(), std::optional<TPracticeFocus>(chosen));
    QCOMPARE(Main().State().TestQuestions, 6);
    QCOMPARE(Main().State().QuestionsOption, 10);
    QCOMPARE(Main().State().QuestionNumber, 0);
    QVERIFY(Main().edCorrect->text().isEmpty());

    // The whole practice, scored as a test is, ends as a test ends.
    for (int i = 1; i <= 6; ++i) {
        Main().btQuestion->click();
        const auto& s = Main().State();
        QVERIFY2(HasFocus(chosen, s.Multiplicand, s.Multiplier),
                 qPrintable(Main().edQuestion->text()));
        QCOMPARE(Main().edQuestion->text(),
                 QString::fromStdString(quillsum::NumberToText(s.Multiplicand) + " x " +
                                        quillsum::NumberToText(s.Multiplier) + " = ? "));
        fixture_->TypeProduct();
        std::shared_ptr<quillsum::testing::TModalSeen> end;
        if (i == 6) {
            end = quillsum::testing::AnswerMessageBox(QMessageBox::Ok);
        }
        Main().btQuestion->click();
        QCOMPARE(Main().edCorrect->text(), QString::number(i));
        if (i == 6) {
            QVERIFY(end->seen);
            QCOMPARE(end->text, QStringLiteral("All questions have been done. End of test."));
        }
    }

    // New goes back to the normal draw and title.
    Main().mTestNew->trigger();
    QCOMPARE(Main().windowTitle(), QStringLiteral("Arithmetic trainer"));
    QVERIFY(!Main().Practice());
    QCOMPARE(Main().State().TestQuestions, 10);
    quillsum::SeedRandom(99);
    quillsum::TTestState expected = Main().State();
    quillsum::SeedRandom(99);
    quillsum::MakeQuestion(expected);
    quillsum::SeedRandom(99);
    Main().btQuestion->click();
    QCOMPARE(Main().State().Multiplicand, expected.Multiplicand);
    QCOMPARE(Main().State().Multiplier, expected.Multiplier);
}

void TestPracticePrint::practiceCancelKeepsTheTest() {
    Main().btQuestion->click();
    const QString question = Main().edQuestion->text();
    const auto seen = AnswerDialog<TdPractice>([](TdPractice* d) {
        d->rbFocus[1]->click();
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    Main().mTestPractice->trigger();
    QVERIFY(*seen);
    QCOMPARE(Main().windowTitle(), QStringLiteral("Arithmetic trainer"));
    QVERIFY(!Main().Practice());
    QCOMPARE(Main().State().QuestionNumber, 1);
    QCOMPARE(Main().edQuestion->text(), question);
    QCOMPARE(Main().btQuestion->text(), QStringLiteral("Answer"));
}

void TestPracticePrint::WriteRow(int row, const std::string& text) {
    for (int c = 1; c <= 8; ++c) {
        const char ch = text[static_cast<std::size_t>(c - 1)];
        Main().Worksheet().Table(row, c).SetText(ch == ' ' ? std::string() : std::string(1, ch));
    }
}

void TestPracticePrint::WriteResult(const std::string& text) {
    for (int c = 1; c <= 8; ++c) {
        const char ch = text[static_cast<std::size_t>(c - 1)];
        Main().Worksheet().ResultRow(c).SetText(ch == ' ' ? std::string() : std::string(1, ch));
    }
}

void TestPracticePrint::practiseThisFromTheReview_data() {
    QTest::addColumn<QString>("working");
    QTest::addColumn<bool>("practice");  // a finding with a practice is expected
    QTest::newRow("a digit wrong in the first partial product") << QStringLiteral("row") << true;
    QTest::newRow("nothing written: no practice fits") << QStringLiteral("nothing") << false;
    QTest::newRow("all right") << QStringLiteral("right") << false;
}

void TestPracticePrint::practiseThisFromTheReview() {
    QFETCH(QString, working);
    QFETCH(bool, practice);
    quillsum::SeedRandom(4);
    Main().btQuestion->click();
    const auto w =
        quillsum::MakeColumnWorking(Main().State().Multiplicand, Main().State().Multiplier);
    if (working != QStringLiteral("nothing")) {
        for (int r = 3; r <= 6; ++r) {
            WriteRow(r, w.Table[static_cast<std::size_t>(r - 1)]);
        }
        WriteResult(w.ResultRow);
    }
    if (working == QStringLiteral("row")) {
        std::string row = w.Table[2];
        row[7] = static_cast<char>('0' + (row[7] - '0' + 1) % 10);
        WriteRow(3, row);
    }
    Main().btQuestion->click();
    Main().mTestReview->trigger();
    TfReview* review = Main().ReviewWindow();
    QVERIFY(review != nullptr && review->isVisible());
    const auto& findings = review->Review().Findings;
    QCOMPARE(review->btPractise->isVisible(), !findings.empty());
    QCOMPARE(review->btPractise->text(), QStringLiteral("Practise this"));

    // The button follows the chosen finding: enabled exactly where a practice trains it.
    int withPractice = -1;
    for (int i = 0; i < static_cast<int>(findings.size()); ++i) {
        review->lbFindings->setCurrentRow(i);
        const auto focus =
            quillsum::PracticeFocusForFinding(findings[static_cast<std::size_t>(i)].Kind);
        QCOMPARE(review->btPractise->isEnabled(), focus.has_value());
        if (focus && withPractice < 0) {
            withPractice = i;
        }
    }
    QCOMPARE(withPractice >= 0, practice);
    if (!practice) {
        return;
    }
    review->lbFindings->setCurrentRow(withPractice);
    const TPracticeFocus focus =
        *quillsum::PracticeFocusForFinding(findings[static_cast<std::size_t>(withPractice)].Kind);
    const std::string_view caption = quillsum::PracticeFocusCaption(focus);
    QCOMPARE(review->btPractise->toolTip(),
             QStringLiteral("Practice: ") + QString::fromLatin1(caption.data(), caption.size()));
    // The test is under way: No changes nothing, Yes ends it for the practice.
    const QString question = Main().edQuestion->text();
    const auto no = quillsum::testing::AnswerMessageBox(QMessageBox::No);
    QTest::mouseClick(review->btPractise, Qt::LeftButton);
    QVERIFY(no->seen);
    QCOMPARE(no->text, QStringLiteral("End this test and start the practice?"));
    QCOMPARE(no->icon, int(QMessageBox::Question));
    QVERIFY(!Main().Practice());
    QCOMPARE(Main().State().QuestionNumber, 1);
    QCOMPARE(Main().edQuestion->text(), question);
    QVERIFY(review->isVisible());
    const auto yes = quillsum::testing::AnswerMessageBox(QMessageBox::Yes);
    QTest::mouseClick(review->btPractise, Qt::LeftButton);
    QVERIFY(yes->seen);

    QCOMPARE(Main().Practice(), std::optional<TPracticeFocus>(focus));
    QCOMPARE(Main().windowTitle(), QStringLiteral("Arithmetic trainer - practice: ") +
                                       QString::fromLatin1(caption.data(), caption.size()));
    QCOMPARE(Main().State().TestQuestions, 10);
    QCOMPARE(Main().State().QuestionNumber, 0);
    QVERIFY2(!review->isVisible(), "the review closes with the test it belonged to");
    Main().btQuestion->click();
    QVERIFY(HasFocus(focus, Main().State().Multiplicand, Main().State().Multiplier));
}

void TestPracticePrint::saveAsPdfIsTheSheetToolsSheet() {
    const QString pdf = QDir(fixture_->Folder()).filePath(QStringLiteral("week3.pdf"));
    QString title;
    int questions = 0;
    QString source;
    bool key = false;
    std::shared_ptr<bool> files;
    const auto seen = AnswerDialog<TdPrintSheet>([&](TdPrintSheet* d) {
        title = d->edTitle->text();
        questions = d->seQuestions->value();
        source = d->cbQuestions->currentText();
        key = d->cbKey->isChecked();
        d->edTitle->setText(QStringLiteral("Week 3"));
        d->seQuestions->setValue(5);
        d->cbQuestions->setCurrentIndex(
            d->cbQuestions->findText(QStringLiteral("Practice: Carrying")));
        files = AnswerDialog<QFileDialog>([&](QFileDialog* f) {
            f->setDirectory(fixture_->Folder());
            f->selectFile(QStringLiteral("week3"));  // the suffix comes by itself
            f->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
        });
        d->btSave->click();
    });
    Main().mTestPrint->trigger();
    QVERIFY(*seen);
    QVERIFY(files && *files);
    QCOMPARE(title, QStringLiteral("Column multiplication"));
    QCOMPARE(questions, 12);
    QCOMPARE(source, QStringLiteral("Current options"));
    QVERIFY(key);
    QVERIFY2(QFile::exists(pdf), qPrintable(QDir(fixture_->Folder()).entryList().join(u' ')));

    const QString text = PdfText(pdf);
    static const QRegularExpression seedLine(QStringLiteral(R"(seed: (\d+))"));
    const auto m = seedLine.match(text);
    QVERIFY2(m.hasMatch(), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Week 3")));
    QVERIFY(text.contains(QStringLiteral("Answer key, page 1 of 1")));

    // The tool draws the same sheet from the same seed and choices.
    const QString toolPdf = QDir(fixture_->Folder()).filePath(QStringLiteral("tool.pdf"));
    QProcess tool;
    tool.start(QStringLiteral(QUILLSUM_SHEET_TOOL),
               {QStringLiteral("--seed"), m.captured(1), QStringLiteral("--questions"),
                QStringLiteral("5"), QStringLiteral("--practice"), QStringLiteral("carries"),
                QStringLiteral("--title"), QStringLiteral("Week 3"), QStringLiteral("--separator"),
                QStringLiteral("."), QStringLiteral("--output"), toolPdf});
    QVERIFY(tool.waitForFinished(30000));
    QCOMPARE(tool.exitCode(), 0);
    QCOMPARE(PdfText(pdf), PdfText(toolPdf));
}

void TestPracticePrint::printGoesThroughThePrintDialog() {
    const QString pdf = QDir(fixture_->Folder()).filePath(QStringLiteral("printed.pdf"));
    std::shared_ptr<bool> printing;
    const auto seen = AnswerDialog<TdPrintSheet>([&](TdPrintSheet* d) {
        d->cbKey->setChecked(false);
        printing = AnswerDialog<QPrintDialog>([&](QPrintDialog* p) {
            p->printer()->setOutputFormat(QPrinter::PdfFormat);
            p->printer()->setOutputFileName(pdf);
            // done() keeps the settings made here; the dialog's own accept would read its fields.
            p->done(QDialog::Accepted);
        });
        d->btPrint->click();
    });
    Main().mTestPrint->trigger();
    QVERIFY(*seen);
    QVERIFY(printing && *printing);
    QVERIFY(QFile::exists(pdf));
    const QString text = PdfText(pdf);
    QVERIFY(text.contains(QStringLiteral("Column multiplication")));
    QVERIFY(text.contains(QStringLiteral("Page 1 of 1")));
    QVERIFY(text.contains(QStringLiteral("12.")));
    QVERIFY2(!text.contains(QStringLiteral("Answer key")), "the key was switched off");
    QVERIFY(!text.contains(QStringLiteral("seed:")));
}

void TestPracticePrint::failedSaveIsReportedAndTheDialogStays() {
    const QString gone = QDir(fixture_->Folder()).filePath(QStringLiteral("gone"));
    QVERIFY(QDir().mkdir(gone));
    QString warning;
    bool stillOpen = false;
    std::shared_ptr<bool> files;
    std::shared_ptr<bool> told;
    const auto seen = AnswerDialog<TdPrintSheet>([&](TdPrintSheet* d) {
        files = AnswerDialog<QFileDialog>([&](QFileDialog* f) {
            f->setDirectory(gone);
            f->selectFile(QStringLiteral("sheet.pdf"));
            f->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
            // The folder vanishes between choosing and writing.
            QDir(gone).removeRecursively();
        });
        told = AnswerDialog<QMessageBox>([&](QMessageBox* box) {
            warning = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        d->btSave->click();
        stillOpen = d->isVisible();
        d->btCancel->click();
    });
    Main().mTestPrint->trigger();
    QVERIFY(*seen);
    QVERIFY(files && *files);
    QVERIFY(told && *told);
    QVERIFY2(warning.startsWith(QStringLiteral("The worksheet was not saved: cannot write ")),
             qPrintable(warning));
    QVERIFY2(warning.contains(QStringLiteral("gone/sheet.pdf")), qPrintable(warning));
    QVERIFY(stillOpen);
    QVERIFY(!QFile::exists(gone));
}

void TestPracticePrint::cancelWritesNothing_data() {
    QTest::addColumn<QString>("where");
    QTest::newRow("worksheet dialog") << QStringLiteral("sheet");
    QTest::newRow("file dialog") << QStringLiteral("file");
    QTest::newRow("print dialog") << QStringLiteral("print");
}

void TestPracticePrint::cancelWritesNothing() {
    QFETCH(QString, where);
    Main().btQuestion->click();
    const QString question = Main().edQuestion->text();
    const QStringList before = QDir(fixture_->Folder()).entryList(QDir::Files);
    std::shared_ptr<bool> inner;
    bool stillOpen = false;
    const auto seen = AnswerDialog<TdPrintSheet>([&](TdPrintSheet* d) {
        if (where == QStringLiteral("file")) {
            inner = AnswerDialog<QFileDialog>([](QFileDialog* f) { f->reject(); });
            d->btSave->click();
        } else if (where == QStringLiteral("print")) {
            inner = AnswerDialog<QPrintDialog>([](QPrintDialog* p) { p->reject(); });
            d->btPrint->click();
        }
        // Cancelling the dialog opened from it leaves the worksheet dialog open.
        stillOpen = d->isVisible();
        d->btCancel->click();
    });
    Main().mTestPrint->trigger();
    QVERIFY(*seen);
    QVERIFY(stillOpen);
    if (where != QStringLiteral("sheet")) {
        QVERIFY(inner && *inner);
    }
    QCOMPARE(QDir(fixture_->Folder()).entryList(QDir::Files), before);
    QCOMPARE(Main().edQuestion->text(), question);
    QCOMPARE(Main().State().QuestionNumber, 1);
}

QTEST_MAIN(TestPracticePrint)
#include "tst_practice_print.moc"
