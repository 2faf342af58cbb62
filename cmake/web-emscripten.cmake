# Builds for the browser with Debian's emscripten against Qt for WebAssembly, which
# scripts/build-web-qt builds once per machine into a cache outside the checkout; the script names
# the folder for its version and options. The tests run under node.
if(NOT QUILLSUM_WEB_QT)
    execute_process(
        COMMAND ${CMAKE_CURRENT_LIST_DIR}/../scripts/build-web-qt --print-prefix
        OUTPUT_VARIABLE QUILLSUM_WEB_QT OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
set(QUILLSUM_WEB_QT ${QUILLSUM_WEB_QT} CACHE PATH "Static Qt 6 for WebAssembly")
if(NOT EXISTS ${QUILLSUM_WEB_QT}/.quillsum-complete)
    message(FATAL_ERROR "Qt for the browser is not built yet (${QUILLSUM_WEB_QT}): run scripts/setup web")
endif()
# Qt's own checks look for an emsdk folder; the build script keeps a stand-in for Debian's.
execute_process(
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/../scripts/build-web-qt --print-emsdk
    OUTPUT_VARIABLE quillsum_emsdk OUTPUT_STRIP_TRAILING_WHITESPACE)
set(ENV{EMSDK} ${quillsum_emsdk})
# pkg-config finds the libraries built there (libsodium), never this machine's own.
set(ENV{PKG_CONFIG_LIBDIR} ${QUILLSUM_WEB_QT}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(QT_CHAINLOAD_TOOLCHAIN_FILE /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
include(${QUILLSUM_WEB_QT}/lib/cmake/Qt6/qt.toolchain.cmake)
list(APPEND CMAKE_FIND_ROOT_PATH ${QUILLSUM_WEB_QT})

# node 20 has fetch(), which this emscripten's loader then tries on a file path; without it the
# loader reads the .wasm beside the script.
find_program(QUILLSUM_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUILLSUM_NODE};--no-experimental-fetch)
