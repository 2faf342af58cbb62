#pragma once
// The question and answer steps of a real main window, pressed as a pupil presses them and timed
// with all that the windows do after each press.

#include <QString>
#include <QtGlobal>

namespace benchmark {
class State;
}

namespace quillsum {

class TfQuillsum;
class TfResults;

// Sets a test's length to the most the questions dialog takes, so that no test ends in a run.
void AskEndlessTests(TfQuillsum& w);

// Presses btQuestion and lets the windows do all that follows; returns the seconds it took.
double PressQuestion(TfQuillsum& w);

// Times each press of btQuestion while it reads step; the other press runs untimed between.
void TimeSteps(benchmark::State& state, TfQuillsum& w, const QString& step);

// An endless test recorded for pupil (of className unless null), begun through the pupil's
// dialog, with the results window opened; null when the test or the window did not come.
TfResults* StartRecordedTest(TfQuillsum& w, const QString& pupil, const QString& className);

// Removes the tests after lastGenerated from the records file, with their answers, so that later
// runs find the file as generated.
void RemoveTestsAfter(qint64 lastGenerated);

}  // namespace quillsum
