// What the browser's build offers the page besides the program: its windows as text.
// In the program itself, not in a library, so the linker keeps it.

#include <emscripten/bind.h>

#include "browser_page_state.h"

EMSCRIPTEN_BINDINGS(quillsum_page) {
    emscripten::function("quillsumWindows", &quillsum::BrowserPageState);
}
