// Linked into the browser's program (--pre-js): what the page reads of the program, and the
// records folder. The records folder lives in the browser's
// IndexedDB. It is read in before the program starts; the program asks for it to be written back
// after every change it keeps (quillsumSyncRecords), and the page does so once more when it is
// hidden or closed.
(function () {
  const folder = "/home/web_user/.local/share/quillsum";
  // How far the copies have come: a change is safe in the browser once "written" has passed the
  // "asked" it was made under.
  const state = { loaded: false, asked: 0, written: 0, failed: "" };
  Module.quillsumRecordsState = state;

  let running = false;
  let again = false;
  function write() {
    if (running) {
      again = true;
      return;
    }
    running = true;
    const upTo = state.asked;
    FS.syncfs(false, function (error) {
      running = false;
      if (error) {
        state.failed = String(error);
        console.warn("The records could not be kept in this browser: " + error);
      } else {
        state.written = Math.max(state.written, upTo);
      }
      if (again) {
        again = false;
        write();
      }
    });
  }
  Module.quillsumSyncRecords = function () {
    if (!state.loaded) {
      return;
    }
    state.asked += 1;
    write();
  };

  // The program's shown windows as JSON text (app/page_bindings.cpp).
  Module.quillsumWindows = function () {
    return UTF8ToString(Module._quillsum_windows());
  };

  if (!Module.preRun) {
    Module.preRun = [];
  } else if (typeof Module.preRun === "function") {
    Module.preRun = [Module.preRun];
  }
  Module.preRun.push(function () {
    FS.mkdirTree(folder);
    FS.mount(IDBFS, {}, folder);
    addRunDependency("quillsum-records");
    FS.syncfs(true, function (error) {
      if (error) {
        state.failed = String(error);
        console.warn("The records kept in this browser could not be read: " + error);
      }
      state.loaded = !error;
      removeRunDependency("quillsum-records");
    });
  });

  if (typeof document === "object") {
    document.addEventListener("visibilitychange", function () {
      if (document.visibilityState === "hidden") {
        Module.quillsumSyncRecords();
      }
    });
    window.addEventListener("pagehide", function () {
      Module.quillsumSyncRecords();
    });
  }
})();
