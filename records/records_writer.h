#pragma once
// One way of writing a pupil's tests, whatever keeps them: the file on this computer or the
// school's server. The program picks the kind once (OpenConfiguredWriter) and never asks again.

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

#include "records_problem.h"
#include "records_types.h"

namespace quillsum {

class TRecordsWriter {
public:
    virtual ~TRecordsWriter() = default;

    // A test begins; its id for the calls below, empty when it cannot be recorded.
    virtual QString StartTest(const TTestStart& test) = 0;
    // One judged answer of the test; false when it could not be kept.
    virtual bool RecordAnswer(const QString& test, const TAnswerRecord& answer) = 0;
    // The test's last answer was judged at that time; false when that could not be kept.
    virtual bool FinishTest(const QString& test, const QDateTime& finished) = 0;
    // A fault met since the last call (then pkNone), its sentence for the user; never a password.
    virtual TRecordsProblem TakeProblem() = 0;
    // Called, from any thread, when something happens on its own (not as the answer to a call):
    // a problem arrived for TakeProblem(), or records were delivered.
    virtual void SetChangeListener(std::function<void()> listener) { (void)listener; }

    // The pupil recorded under another name or class now, once per change: renamed, or merged
    // into another pupil, by any program. The tests that follow are recorded for that pupil.
    virtual std::optional<TPupil> TakePupilChange() { return std::nullopt; }

    // The records file written, empty when the records go elsewhere.
    virtual QString FilePath() const = 0;
    // True when the records go to the school's server.
    virtual bool OnServer() const = 0;
    // The server written to, as shown (no password); empty for the file.
    virtual QString ServerShown() const { return QString(); }
    // True when the writer still has work after the recording ends (sending what waits), so that
    // it is kept until the program ends or the records go elsewhere.
    virtual bool OutlivesRecording() const { return false; }
};

}  // namespace quillsum
