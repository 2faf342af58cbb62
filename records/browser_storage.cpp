#include "browser_storage.h"

#include <emscripten.h>

namespace quillsum {

void KeepInBrowserStorage() {
    // The page defines the copy before the program starts; a page without it keeps nothing.
    EM_ASM({
        if (Module.quillsumSyncRecords) {
            Module.quillsumSyncRecords();
        }
    });
}

}  // namespace quillsum
