#pragma once
// Names for database connections, which Qt keeps in one list for the whole process.

#include <QString>

namespace quillsum {

// A name for a new connection (e.g. "quillsum-records-7f12a0-3"), never given twice in the
// process: not even by the second copy of this code inside the server part's library.
QString UniqueConnectionName(const char* purpose);

}  // namespace quillsum
