#pragma once
// What a file's Windows access list allows, as the mode bits that mean the same: 0700 for a folder
// and 0600 for a file that only their user (and the system itself) may use, 0777 when anyone else
// is let in.

#include <QString>

namespace quillsum::testing {

unsigned WindowsMode(const QString& path);

}  // namespace quillsum::testing
