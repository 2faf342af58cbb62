#pragma once
// The browser's build keeps the records folder in the page's memory, copied to the browser's
// IndexedDB by the page (web/records_storage.js). A change is only safe once copied: this asks
// for the copy after every committed change, so a tab closed later loses nothing kept.

namespace quillsum {

// Starts copying the records folder to IndexedDB (it ends on its own, after this returns).
void KeepInBrowserStorage();

}  // namespace quillsum
