#pragma once
// Keeps the tests of a named pupil in the records, answer by answer, from the main window's
// signals, practice tests with their focus. Nothing is opened or written while no pupil is chosen.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "records_types.h"

namespace quillsum {

class TKnownPupilsLookup;
class TRecordsWriter;
class TfQuillsum;

class TPupilRecorder final : public QObject {
    Q_OBJECT
public:
    explicit TPupilRecorder(TfQuillsum& main);
    ~TPupilRecorder() override;

    // The recorded pupils, read without creating anything; empty when there are none. The
    // school's server is asked on a thread of its own, so that a silent one holds up nothing:
    // meanwhile this gives what it told last, and knownPupilsRead brings its answer.
    std::vector<TPupil> KnownPupils();
    // Records the tests that start from now on for this pupil of that class (empty: none); a
    // file that cannot be used is reported once in a plain message and the tests go on
    // unrecorded.
    void Choose(const QString& pupil, const QString& pupilClass = QString());
    // Ends the recording; the file is closed.
    void Stop();
    // A pupil was renamed or merged into another (after) or deleted (none) in the records: the
    // recorded pupil's tests go on under the new name, or are no longer recorded.
    void FollowChange(const TPupil& before, const std::optional<TPupil>& after);
    // The pupil being recorded.
    std::optional<QString> Pupil() const { return pupil_; }
    // The recorded pupil's class, empty for none.
    QString Class() const { return class_; }
    // The recorded pupil as the title shows it: "Anna (4a)", or "Anna" without a class.
    std::optional<QString> PupilLabel() const;
    // The records file in use now (its path), empty when nothing is recorded in a file.
    QString RecordsPath() const;
    // True while the tests go to the school's server (or wait in the queue for it).
    bool OnServer() const;

signals:
    // The pupil changed (chosen or stopped): the title follows.
    void pupilChanged();
    // A test, an answer or a test's end was written.
    void recordsChanged();
    // The school's server answered with its pupils, after KnownPupils.
    void knownPupilsRead(const std::vector<TPupil>& pupils);

private:
    void OnTestStarted();
    void OnQuestionAsked();
    void OnAnswerJudged(bool correct);
    void OnTestFinished();
    // Takes the writer in use from now on, listening for what it meets or delivers on its own.
    void Use(std::unique_ptr<TRecordsWriter> writer);
    // After a call the writer could not carry out: says so once and stops writing; the pupil's
    // name stays for the test under way.
    void GiveUp();
    // Takes the pupil's new name or class when another program changed it.
    void FollowWriter();
    // Shows what the writer has to say, if anything.
    void ReportProblem();
    void Report(const QString& message);

    TfQuillsum& main_;
    std::optional<QString> pupil_;
    QString class_;
    // Where the tests go; a server's writer stays between pupils, sending what waits.
    std::unique_ptr<TRecordsWriter> writer_;
    QString test_;  // the test being recorded, empty when none
    QElapsedTimer clock_;
    TKnownPupilsLookup* lookup_ = nullptr;
};

}  // namespace quillsum
