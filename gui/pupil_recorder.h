#pragma once
// Keeps the tests of a named pupil in the records, answer by answer, from the main window's
// signals, practice tests with their focus. Nothing is opened or written while no pupil is chosen.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

#include "records_types.h"

namespace quillsum {

class TRecordsDb;
class TServerRecords;
class TfQuillsum;

class TPupilRecorder final : public QObject {
    Q_OBJECT
public:
    explicit TPupilRecorder(TfQuillsum& main);
    ~TPupilRecorder() override;

    // The recorded pupils, read without creating anything; empty when there are none.
    std::vector<TPupil> KnownPupils() const;
    // Records the tests that start from now on for this pupil of that class (empty: none); a
    // file that cannot be used is reported once in a plain message and the tests go on
    // unrecorded.
    void Choose(const QString& pupil, const QString& pupilClass = QString());
    // Ends the recording; the file is closed.
    void Stop();
    // The pupil being recorded.
    std::optional<QString> Pupil() const { return pupil_; }
    // The recorded pupil's class, empty for none.
    QString Class() const { return class_; }
    // The recorded pupil as the title shows it: "Anna (4a)", or "Anna" without a class.
    std::optional<QString> PupilLabel() const;
    // The records file in use now (its path), empty when nothing is recorded in a file.
    QString RecordsPath() const;
    // True while the tests go to the school's server (or wait in the queue for it).
    bool OnServer() const { return server_ != nullptr; }

signals:
    // The pupil changed (chosen or stopped): the title follows.
    void pupilChanged();
    // A test, an answer or a test's end was written.
    void recordsChanged();

private:
    void OnTestStarted();
    void OnQuestionAsked();
    void OnAnswerJudged(bool correct);
    void OnTestFinished();
    // Reports once and stops writing; the pupil's name stays for the test under way.
    void GiveUp(const QString& problem);
    void Report(const QString& message);
    // Tells of a damaged file that was set aside and mended while it was written.
    void ReportRepair();
    // Shows what the server's records report, once per outage.
    void ReportServerProblem();

    TfQuillsum& main_;
    std::optional<QString> pupil_;
    QString class_;
    std::unique_ptr<TRecordsDb> db_;
    QString path_;
    std::optional<qint64> testId_;
    // The school's server instead of db_, with its queue in the records file.
    std::unique_ptr<TServerRecords> server_;
    QString serverTest_;
    QTimer resend_;  // sends the queue when the server is back, also between tests
    QElapsedTimer clock_;
};

}  // namespace quillsum
