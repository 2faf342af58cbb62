#pragma once
// The rows the records hold, as the program and the tool read and write them.

#include <QDateTime>
#include <QString>
#include <optional>

#include "test_state.h"

namespace quillsum {

struct TPupil {
    qint64 Id = 0;
    QString Name;     // exactly as typed
    QString Class{};  // tells two pupils of one name apart; empty for none
};

// What is known when a test begins.
struct TTestStart {
    QString Pupil;
    QDateTime Started;  // stored as ISO 8601 UTC
    int Questions = 0;
    int MultiplicandMax = 0;
    int MultiplierMax = 0;
    bool Decimals = false;
    std::optional<QString> Practice;  // the practice focus' name
    QString Class{};                  // the pupil's class; empty for none
};

// One judged answer.
struct TAnswerRecord {
    int Number = 0;
    QString Question;  // "a x b" as shown
    QString Expected;
    QString Given;
    bool Correct = false;
    double Seconds = 0;
    QString Findings;  // finding kind names joined by ","
    // The 64 boxes as the program read them (answer_working.h); none for answers recorded
    // before the working was kept.
    std::optional<QString> Working{};
};

// A test of one pupil with its answers counted by the database.
struct TTestSummary {
    qint64 Id = 0;
    QString Started;  // ISO 8601 UTC as stored
    std::optional<QString> Finished;
    int Questions = 0;  // questions the test was set for
    int Answered = 0;
    int Correct = 0;
    int Percent = 0;  // the program's own success percent of the answered questions
    TSuccessBand Band = TSuccessBand::sbNone;  // sbNone when nothing was answered
    std::optional<QString> Practice;
};

// One line of the export: an answer with its pupil and test.
struct TExportRow {
    QString Pupil;
    QString Class;  // empty for none
    QString TestStarted;
    int Number = 0;
    QString Question;
    QString Expected;
    QString Given;
    bool Correct = false;
    double Seconds = 0;
    QString Findings;
    std::optional<QString> Practice;  // the test's practice step's name
    int QuestionsSet = 0;             // the questions the test was set for
};

// Which answers an export holds: every one, or those of the pupils of that name and/or class
// (an empty class: the pupils without one).
struct TExportFilter {
    std::optional<QString> Pupil;
    std::optional<QString> Class;
};

// One answer as the pupils' mastery reads it.
struct TMasteryAnswer {
    qint64 PupilId = 0;
    qint64 Id = 0;        // the answer's own
    QString TestStarted;  // ISO 8601 UTC as stored
    qint64 TestId = 0;
    int Number = 0;
    QString Question;  // "a x b" as shown
    QString Findings;  // finding kind names joined by ","
    std::optional<QString> Working;
    std::optional<QString> Evidence;  // as stored beside it (evidence_code.h), if it is
};

// One test's answers as the pupils' mastery reads them, all at once from their stored evidence.
struct TMasteryTest {
    qint64 PupilId = 0;
    qint64 TestId = 0;
    QString TestStarted;  // ISO 8601 UTC as stored
    int LastNumber = 0;   // the highest number of its answers
    qint64 LastId = 0;    // the highest id of its answers
    // Each answer's evidence by number (and id), joined by ';'; "?" for an answer without.
    QString Evidence;
};

// A kind of mistake and how often it was found.
struct TFindingCount {
    QString Kind;  // e.g. "fkShift"
    int Count = 0;
};

}  // namespace quillsum
