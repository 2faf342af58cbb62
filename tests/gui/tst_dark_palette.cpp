// The main window under a dark desktop palette, beside the standard light one: the carry boxes
// keep their cream with dark text, the rules stay visible, and the success box reads on each of
// its band colours.

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <memory>

#include "gui_fixture.h"

using quillsum::testing::TProgramFixture;

namespace {

// These tests open the program's main window under a standard or a dark palette and check its
// colours twice, once in a widget's palette and once in the pixels it draws. Each test row carries
// a "dark" flag, which init() reads to set the application palette before it builds a fresh
// window. cleanup() drops the window and puts the starting palette back. The colour helpers turn
// RGB into relative luminance, luminance into a contrast ratio, and a grabbed image into its most
// contrasting pixel.
double Luminance(const QColor& colour) {
    const auto channel = [](double c) {
        c /= 255.0;
        // Small values are scaled linearly and the rest follow a power curve: 10 gives 0.0392 and
        // takes the linear branch, 11 gives 0.0431 and takes the power.
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) +
           0.0722 * channel(colour.blue());
}

// The contrast ratio of two colours, 1 (none) to 21 (black on white).
double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // Taking the larger luminance on top makes the argument order irrelevant. The 0.05 keeps the
    // divisor above zero: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// setColor() without a colour group sets the active, inactive and disabled groups alike, so the
// colours hold whether or not the window is active.
QPalette DarkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(20, 20, 20));
    dark.setColor(QPalette::AlternateBase, QColor(45, 45, 45));
    dark.setColor(QPalette::Text, QColor(235, 235, 235));
    dark.setColor(QPalette::Button, QColor(50, 50, 50));
    dark.setColor(QPalette::ButtonText, QColor(235, 235, 235));
    dark.setColor(QPalette::Highlight, QColor(60, 110, 200));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    return dark;
}

// The colour most unlike the background among the pixels of a grabbed widget.
QColor MostDistinct(const QImage& image, const QColor& background) {
    // Starting from the background means a blank or empty image returns the background itself,
    // with contrast 1, so the callers' thresholds fail when no text was drawn.
    QColor best = background;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (Contrast(pixel, background) > Contrast(best, background)) {
                best = pixel;
            }
        }
    }
    return best;
}

}  // namespace

class TestDarkPalette : public QObject {
    Q_OBJECT

private slots:
    // Runs once before any row, while the palette is still the one the application started with.
    void initTestCase() { standard_ = QApplication::palette(); }
    void init();
    void cleanup();

    void carryBoxes_data();
    void carryBoxes();
    void rules_data();
    void rules();
    void successBox_data();
    void successBox();
    void paletteChangedWhileShown_data();
    void paletteChangedWhileShown();

private:
    void Columns();
    std::unique_ptr<TProgramFixture> fixture_;
    QPalette standard_;
};

// Runs before every row, so each data function must supply a "dark" column, even where the test
// itself never fetches it.
void TestDarkPalette::init() {
    QFETCH(bool, dark);
    QApplication::setPalette(dark ? DarkPalette() : standard_);
    fixture_ = std::make_unique<TProgramFixture>();
}

// The window goes first, so it never sees the palette being restored.
void TestDarkPalette::cleanup() {
    fixture_.reset();
    QApplication::setPalette(standard_);
}

void TestDarkPalette::Columns() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("standard palette") << false;
    QTest::newRow("dark palette") << true;
}

void TestDarkPalette::carryBoxes_data() {
    Columns();
}

void TestDarkPalette::carryBoxes() {
    QLineEdit* carry = fixture_->Box(QStringLiteral("edC3"));
    const QColor cream(255, 251, 240);
    QCOMPARE(carry->palette().color(QPalette::Base), cream);
    QVERIFY(Contrast(carry->palette().color(QPalette::Text), cream) >= 7.0);
    carry->setText(QStringLiteral("8"));
    // Selected text would be painted in highlight colours, and MostDistinct() could pick those
    // instead of the normal text colour.
    carry->deselect();
    const QColor drawn = MostDistinct(carry->grab().toImage(), cream);
    QVERIFY2(Contrast(drawn, cream) >= 7.0, qPrintable(drawn.name()));
}

void TestDarkPalette::rules_data() {
    Columns();
}

void TestDarkPalette::rules() {
    QFETCH(bool, dark);
    const QColor window = fixture_->Main().palette().color(QPalette::Window);
    for (const char* name : {"shLine1", "shLine"}) {
        auto* rule = fixture_->Main().findChild<QFrame*>(QLatin1String(name));
        QVERIFY(rule != nullptr);
        const QImage image = rule->grab().toImage();
        const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2);
        // Black on the light window as designed; visible on a dark one.
        if (dark) {
            QVERIFY2(Contrast(middle, window) >= 4.5, name);
            QCOMPARE(middle, DarkPalette().color(QPalette::WindowText));
        } else {
            QCOMPARE(middle, QColor(Qt::black));
        }
    }
}

void TestDarkPalette::successBox_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("answers");  // c: correct, f: false
    QTest::addColumn<QColor>("band");
    for (bool dark : {false, true}) {
        const char* palette = dark ? "dark, " : "standard, ";
        // The prefix makes the row names unique, such as "dark, high".
        QTest::addRow("%shigh", palette) << dark << "c" << QColor(0, 255, 0);
        QTest::addRow("%smiddle", palette) << dark << "cf" << QColor(255, 255, 0);
        QTest::addRow("%slow", palette) << dark << "f" << QColor(255, 0, 0);
    }
}

void TestDarkPalette::successBox() {
    QFETCH(QString, answers);
    QFETCH(QColor, band);
    for (QChar answer : answers) {
        fixture_->Answer(answer == u'c');
    }
    QLineEdit* success = fixture_->Main().edSuccess;
    QCOMPARE(success->palette().color(QPalette::Base), band);
    // The limit rules out light text on every band: on red, white reaches only 1.05 / 0.2626,
    // about 4.0, while black reaches about 5.3.
    QVERIFY(Contrast(success->palette().color(QPalette::Text), band) >= 4.5);
    const QColor drawn = MostDistinct(success->grab().toImage(), band);
    QVERIFY2(Contrast(drawn, band) >= 4.5, qPrintable(drawn.name()));

    // Test > New gives the box the palette's own colours back.
    fixture_->Main().mTestNew->trigger();
    QCOMPARE(success->palette().color(QPalette::Base),
             QApplication::palette().color(QPalette::Base));
    QCOMPARE(success->palette().color(QPalette::Text),
             QApplication::palette().color(QPalette::Text));
}

void TestDarkPalette::paletteChangedWhileShown_data() {
    Columns();
}

void TestDarkPalette::paletteChangedWhileShown() {
    // The desktop switches to dark while the program runs.
    QFETCH(bool, dark);
    // Here the flag names the palette the window was built under, and the test switches to the
    // opposite one, so both directions are covered.
    QApplication::setPalette(dark ? standard_ : DarkPalette());
    // Lets events queued by the palette change be handled before the rule is grabbed.
    QApplication::processEvents();
    auto* rule = fixture_->Main().findChild<QFrame*>(QStringLiteral("shLine"));
    const QImage image = rule->grab().toImage();
    // Follows the palette after the switch: a row that began dark now expects black.
    const QColor expected = dark ? QColor(Qt::black) : DarkPalette().color(QPalette::WindowText);
    QCOMPARE(image.pixelColor(image.width() / 2, 1), expected);
    QCOMPARE(fixture_->Box(QStringLiteral("edC1"))->palette().color(QPalette::Text),
             QColor(Qt::black));
}

QTEST_MAIN(TestDarkPalette)
#include "tst_dark_palette.moc"
