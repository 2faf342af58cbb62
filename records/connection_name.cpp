#include "connection_name.h"

#include <atomic>

namespace quillsum {

QString UniqueConnectionName(const char* purpose) {
    static std::atomic<int> counter{0};
    // The counter's address tells this copy of the code from any other loaded with a library.
    return QStringLiteral("quillsum-%1-%2-%3")
        .arg(QLatin1String(purpose))
        .arg(reinterpret_cast<quintptr>(&counter), 0, 16)
        .arg(++counter);
}

}  // namespace quillsum
