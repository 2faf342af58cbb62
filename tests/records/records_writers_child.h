#pragma once
// A second program writing the same records file: `--writer-child FILE PUPIL ANSWERS`.

#include <QStringList>

namespace quillsum::testing {

// Records one test of ANSWERS answers for PUPIL, printing "answer N" after each commit.
int RunWriterChild(const QStringList& arguments);

}  // namespace quillsum::testing
