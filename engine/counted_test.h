#pragma once
// Which tests a pupil's success is counted over.

namespace quillsum {

// A test counts once it is finished and when it is no practice: a test left after one
// question, or a practice aimed at one weak step, says little of what the pupil can do.
bool CountsInSuccess(bool finished, bool practice);

}  // namespace quillsum
