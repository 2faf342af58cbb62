// The mastery's speed on generated files of workings: a pupil with 30,000 tests (10 answers
// each, every one with its working), a class of 30, and the tool's mastery of a school's file of
// 600 pupils with 1.2 million answers, all read from the evidence stored beside each answer; and
// the school's file brought forward from the format before that evidence was kept.
//
// The files are made once (a few minutes for the school's) in mastery-bench/ beside this
// program and reused by later runs.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimeZone>
#include <cstdio>
#include <random>

#include "answer_working.h"
#include "bench_records_file.h"
#include "column_working.h"
#include "number_text.h"
#include "pupil_mastery.h"
#include "question_generator.h"
#include "sqlite_records.h"
#include "test_state.h"
#include "worksheet.h"

namespace {

constexpr int kAnswersPerTest = 10;
constexpr int kLongTests = 30000;
constexpr int kSchoolPupils = 600;
constexpr int kClassSize = 30;
constexpr int kSchoolTestsPerPupil = 200;  // 600 x 200 x 10 = 1.2 million answers

QString Folder() {
    return QCoreApplication::applicationDirPath() + "/mastery-bench";
}
QString LongFile() {
    return Folder() + "/long.sqlite";
}
QString SchoolFile() {
    return Folder() + "/school.sqlite";
}

// Answers as pupils write them: the program's draw, the right working, every fourth with the
// first row's units digit one too high.
class TAnswerMaker {
public:
    TAnswerMaker() : seed_(20270102u) { state_.SetDefaults(); }

    bool Add(quillsum::TBenchRecordsFile& rows, qint64 testId, int number) {
        quillsum::MakeQuestion(state_);
        const quillsum::TColumnWorking w =
            quillsum::MakeColumnWorking(state_.Multiplicand, state_.Multiplier, '.');
        const bool slip = random_() % 4 == 0;
        sheet_.ClearAll();
        for (int r = 1; r <= 6; ++r) {
            std::string row = w.Table[static_cast<std::size_t>(r - 1)];
            if (r == 3 && slip) {
                row[7] = static_cast<char>('0' + (row[7] - '0' + 1) % 10);
            }
            for (int c = 1; c <= 8; ++c) {
                const char ch = row[static_cast<std::size_t>(c - 1)];
                sheet_.Table(r, c).SetText(ch == ' ' ? std::string() : std::string(1, ch));
            }
        }
        for (int c = 1; c <= 8; ++c) {
            const char ch = w.ResultRow[static_cast<std::size_t>(c - 1)];
            sheet_.ResultRow(c).SetText(ch == ' ' ? std::string() : std::string(1, ch));
        }
        const QString product = QString::fromStdString(quillsum::NumberToText(state_.Product, '.'));
        return rows.AddAnswer(
            testId, number,
            QString::fromStdString(quillsum::NumberToText(state_.Multiplicand, '.') + " x " +
                                   quillsum::NumberToText(state_.Multiplier, '.')),
            product, product, true, 9.5, slip ? QStringLiteral("fkFact") : QString(),
            quillsum::WorkingText(sheet_));
    }

private:
    quillsum::TScopedSeed seed_;
    quillsum::TTestState state_;
    quillsum::TWorksheet sheet_;
    std::mt19937 random_{7u};
};

bool Generate(const QString& path, int pupils, int testsEach) {
    const std::unique_ptr<quillsum::TRecordsDb> fresh = quillsum::FreshBenchFile(path);
    if (!fresh) {
        return false;
    }
    quillsum::TBenchRecordsFile rows(fresh->Database());
    TAnswerMaker answers;
    const QDateTime first(QDate(2020, 9, 1), QTime(8, 0), QTimeZone::utc());
    qint64 testId = 0;
    for (int p = 1; p <= pupils; ++p) {
        if (!rows.AddPupil(p, QStringLiteral("Pupil %1").arg(p)) ||
            !rows.SetClass(p, QStringLiteral("Class %1").arg((p - 1) / kClassSize + 1))) {
            return false;
        }
        for (int t = 0; t < testsEach; ++t) {
            const QDateTime started = first.addSecs(qint64{3600} * t + p);
            if (!rows.AddTest(++testId, p, started, started.addSecs(600), nullptr)) {
                return false;
            }
            for (int n = 1; n <= kAnswersPerTest; ++n) {
                if (!answers.Add(rows, testId, n)) {
                    return false;
                }
            }
        }
    }
    return rows.Commit();
}

// The mastery of the pupil with 30,000 tests, as the results window reads it.
void BM_PupilMasteryLongHistory(benchmark::State& state) {
    quillsum::TRecordsOpen opened =
        quillsum::OpenSqliteRecords(LongFile(), quillsum::TRecordsAccess::raReadOnly);
    for (auto _ : state) {
        const auto mastery = quillsum::ReadPupilMastery(*opened.Db, 1);
        if (!mastery.Value) {
            state.SkipWithError("not read");
            break;
        }
        benchmark::DoNotOptimize(mastery.Value->Of(quillsum::TSkill{0}).Opportunities());
    }
    state.counters["answers"] = kLongTests * kAnswersPerTest;
}
BENCHMARK(BM_PupilMasteryLongHistory)->Unit(benchmark::kMillisecond)->UseRealTime();

// The class page's grid of one class of 30 on the school's file (2,000 answers a pupil).
void BM_ClassMastery(benchmark::State& state) {
    quillsum::TRecordsOpen opened =
        quillsum::OpenSqliteRecords(SchoolFile(), quillsum::TRecordsAccess::raReadOnly);
    for (auto _ : state) {
        const auto pupils = quillsum::ReadMastery(
            *opened.Db, quillsum::TExportFilter{std::nullopt, QStringLiteral("Class 7")});
        if (!pupils.Value || pupils.Value->size() != kClassSize) {
            state.SkipWithError("not read");
            break;
        }
    }
}
BENCHMARK(BM_ClassMastery)->Unit(benchmark::kMillisecond)->UseRealTime();

// quillsum-records mastery over the whole school's file, into a file.
void BM_ToolMasterySchool(benchmark::State& state) {
    const QString tool = QStringLiteral(QUILLSUM_RECORDS_TOOL);
    const QString out = Folder() + "/mastery.csv";
    for (auto _ : state) {
        QProcess process;
        process.start(tool, {"mastery", "--database", SchoolFile(), "--output", out});
        if (!process.waitForFinished(600000) || process.exitCode() != 0) {
            state.SkipWithError("the tool failed");
            break;
        }
    }
    state.counters["answers"] = kSchoolPupils * kSchoolTestsPerPupil * kAnswersPerTest;
}
BENCHMARK(BM_ToolMasterySchool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The school's file as the program before the evidence was kept left it (format 4), opened for
// writing: the step of the format and the evidence of its 1.2 million answers made, a batch of
// 2,000 answers to a transaction.
void BM_SchoolFileBroughtForward(benchmark::State& state) {
    const QString older = Folder() + "/school-format-4.sqlite";
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(older);
        bool made = QFile::copy(SchoolFile(), older);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "older");
            db.setDatabaseName(older);
            made = made && db.open();
            QSqlQuery query(db);
            for (const char* statement :
                 {"DROP INDEX answers_evidence", "DROP INDEX answers_without_evidence",
                  "ALTER TABLE answers DROP COLUMN evidence", "PRAGMA user_version = 4"}) {
                made = made && query.exec(QString::fromLatin1(statement));
            }
        }
        QSqlDatabase::removeDatabase("older");
        if (!made) {
            state.SkipWithError("the older file could not be made");
            break;
        }
        state.ResumeTiming();
        const quillsum::TRecordsOpen opened =
            quillsum::OpenSqliteRecords(older, quillsum::TRecordsAccess::raWrite);
        if (!opened.Db) {
            state.SkipWithError("not opened");
            break;
        }
    }
    QFile::remove(older);
    QFile::remove(older + "-wal");
    QFile::remove(older + "-shm");
    state.counters["answers"] = kSchoolPupils * kSchoolTestsPerPupil * kAnswersPerTest;
}
BENCHMARK(BM_SchoolFileBroughtForward)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

// Opens the file for writing once, as the program does: a file made by an older program, or
// its rows written here without their evidence, is brought forward and filled.
bool BringForward(const QString& path) {
    QElapsedTimer clock;
    clock.start();
    const quillsum::TRecordsOpen opened =
        quillsum::OpenSqliteRecords(path, quillsum::TRecordsAccess::raWrite);
    if (!opened.Db) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.Problem.Text));
        return false;
    }
    std::fprintf(stderr, "%s opened for writing in %lld ms\n", qPrintable(path),
                 static_cast<long long>(clock.elapsed()));
    return true;
}

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QDir().mkpath(Folder());
    if ((!QFile::exists(LongFile()) && !Generate(LongFile(), 1, kLongTests)) ||
        (!QFile::exists(SchoolFile()) &&
         !Generate(SchoolFile(), kSchoolPupils, kSchoolTestsPerPupil)) ||
        !BringForward(LongFile()) || !BringForward(SchoolFile())) {
        std::fprintf(stderr, "the benchmark files could not be made\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
