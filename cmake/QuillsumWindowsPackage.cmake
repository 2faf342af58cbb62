# The Windows setup program: `cpack` in the windows build folder makes Quillsum-1.0-win64.exe with
# CPack's NSIS generator (Debian's makensis). It installs the three programs, the verdict pictures
# beside quillsum.exe (where it looks for them) and the licences into Program Files\Quillsum, adds
# the Start-menu shortcut "Quillsum" (and, when asked, one on the desktop) and registers the
# uninstaller with Windows.
install(TARGETS quillsum quillsum-sheet quillsum-records RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/assets/correct.png ${PROJECT_SOURCE_DIR}/assets/false.png
        DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION licences RENAME Quillsum.txt)
# Qt (LGPLv3), SQLite (public domain), libsodium (ISC), libxlsxwriter (BSD) and zlib are linked
# in: their texts come from their own sources, put beside the libraries built for Windows.
install(FILES ${QUILLSUM_WINDOWS_QT}/share/licenses/Qt-LGPL-3.0.txt
              ${QUILLSUM_WINDOWS_QT}/share/licenses/SQLite.txt
              ${QUILLSUM_WINDOWS_QT}/share/licenses/libsodium.txt
              ${QUILLSUM_WINDOWS_QT}/share/licenses/libxlsxwriter.txt
              ${QUILLSUM_WINDOWS_QT}/share/licenses/zlib.txt
        DESTINATION licences)

set(CPACK_GENERATOR NSIS)
# The NSIS lines below reach the script as written, quotes and backslashes included.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME Quillsum)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quillsum developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "trainer for written column multiplication")
set(CPACK_PACKAGE_FILE_NAME Quillsum-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Quillsum)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Quillsum)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_DISPLAY_NAME Quillsum)
set(CPACK_NSIS_PACKAGE_NAME Quillsum)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/assets/icons/org.quillsum.quillsum.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/assets/icons/org.quillsum.quillsum.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME quillsum.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MODIFY_PATH OFF)
# A 64-bit setup program for the 64-bit programs (it runs where they run). The wizard's last page
# offers a desktop shortcut (ticked); a silent install (/S) makes one only when given /DESKTOP.
set(CPACK_NSIS_DEFINES [=[
Target amd64-unicode
!include FileFunc.nsh
!define MUI_FINISHPAGE_SHOWREADME ""
!define MUI_FINISHPAGE_SHOWREADME_TEXT "$(QuillsumDesktopLink)"
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION QuillsumDesktopLink
LangString QuillsumDesktopLink 1033 "Create a shortcut on the desktop"
LangString QuillsumDesktopLink 1031 "Verkn${U+00FC}pfung auf dem Desktop erstellen"
Function QuillsumDesktopLink
  SetOutPath "$INSTDIR"
  CreateShortCut "$DESKTOP\Quillsum.lnk" "$INSTDIR\quillsum.exe"
FunctionEnd
]=])
# The shortcuts start quillsum.exe where it is installed, in its own folder (CPack's own ones
# would name a bin folder this package does not have).
set(CPACK_NSIS_CREATE_ICONS_EXTRA [=[
  SetOutPath "$INSTDIR"
  CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\Quillsum.lnk" "$INSTDIR\quillsum.exe"
]=])
set(CPACK_NSIS_DELETE_ICONS_EXTRA [=[
  Delete "$SMPROGRAMS\$MUI_TEMP\Quillsum.lnk"
]=])
# Windows shows the installed size from the uninstall entry (in KiB).
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS [=[
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD SHCTX "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillsum" "EstimatedSize" "$0"
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/DESKTOP" $R1
  IfErrors quillsum_no_desktop_link
    Call QuillsumDesktopLink
  quillsum_no_desktop_link:
]=])
# The uninstaller removes the desktop shortcut, and the vendor's key that holds the program's
# own one: CPack's script would leave the vendor's key behind, empty.
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS [=[
  Delete "$DESKTOP\Quillsum.lnk"
  DeleteRegKey SHCTX "Software\The Quillsum developers\Quillsum"
  DeleteRegKey /ifempty SHCTX "Software\The Quillsum developers"
]=])
include(CPack)
