// What the browser's build offers the page besides the program: its windows as text, read by
// Module.quillsumWindows() (web/records_storage.js). A plain export, not embind: embind's calls
// wait for a suspended modal dialog to close, and the page must read the dialog while it is open.
// In the program itself, not in a library, so the linker keeps it.

#include <emscripten.h>

#include <string>

#include "browser_page_state.h"

extern "C" EMSCRIPTEN_KEEPALIVE const char* quillsum_windows() {
    static std::string text;
    text = quillsum::BrowserPageState();
    return text.c_str();
}
