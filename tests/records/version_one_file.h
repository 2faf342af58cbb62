#pragma once
// A records file of the first format, for the tests of reading and migrating older files.

#include <QString>

namespace quillsum::testing {

// Writes a file of format 1 (no class), as the first program wrote it (WAL): pupil 7 "Ada" with
// test 3 (started 2025-01-02T08:00:00Z) of one right answer "2 x 3" in 2.5 s.
void MakeVersionOneFile(const QString& path);

}  // namespace quillsum::testing
