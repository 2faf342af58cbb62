# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (posix threads, for std::thread and
# friends); the programs run under Wine through cmake/wine-run.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUILLSUM_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUILLSUM_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUILLSUM_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QUILLSUM_MINGW_TRIPLE}-windres)

# Qt for Windows is built once per machine by scripts/build-windows-qt into a cache outside the
# checkout; the script names the folder for its version and options.
if(NOT QUILLSUM_WINDOWS_QT)
    execute_process(
        COMMAND ${CMAKE_CURRENT_LIST_DIR}/../scripts/build-windows-qt --print-prefix
        OUTPUT_VARIABLE QUILLSUM_WINDOWS_QT OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
set(QUILLSUM_WINDOWS_QT ${QUILLSUM_WINDOWS_QT} CACHE PATH "Static Qt 6 for Windows")
# pkg-config finds the libraries built there (libsodium), never this machine's own.
set(ENV{PKG_CONFIG_LIBDIR} ${QUILLSUM_WINDOWS_QT}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

set(CMAKE_FIND_ROOT_PATH /usr/${QUILLSUM_MINGW_TRIPLE} ${QUILLSUM_WINDOWS_QT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Each .exe carries its C and C++ runtimes and winpthread, so it runs without MinGW's DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# A private Wine prefix in the build folder; the wrapper makes it on first use.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run;${CMAKE_BINARY_DIR}/wine)
