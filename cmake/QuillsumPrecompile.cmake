# Precompiled headers shared between targets. Most of a test's or a window's compile time is spent
# parsing the same GoogleTest and Qt headers; each set below is compiled once per build and reused
# by every target of its kind.
#
# quillsum_precompile(TARGET KIND) compiles TARGET's sources against the headers of KIND:
#   gtest     GoogleTest and the standard library (engine tests; no Qt)
#   gtest_qt  GoogleTest with Qt Core and Qt Sql (records, server and sheet tests)
#   qt_sql    Qt Core and Qt Sql (the records libraries)
#   widgets   Qt Widgets (the windows)
#   qt_test   Qt Test with Qt Widgets (the GUI suites)
# Each kind's header is compiled by a small target of its own that uses only the Qt modules the
# header needs: GCC uses a compiled header only where every macro defined for it (QT_CORE_LIB, ...)
# is defined alike, and only with the same -fPIC/-fPIE setting, so executables and libraries have
# one header each. A header costs about as much as a few sources that use it, so a target of one or
# two sources (a test helper library) is better off without.

set(quillsum_pch_std <algorithm> <array> <functional> <memory> <optional> <string> <utility>
    <vector>)
set(quillsum_pch_qt_core <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QProcess>
    <QString> <QStringList> <QTemporaryDir> <QVariant>)
set(quillsum_pch_gtest ${quillsum_pch_std} <gtest/gtest.h>)
set(quillsum_pch_gtest_qt ${quillsum_pch_gtest} ${quillsum_pch_qt_core})
set(quillsum_pch_qt_sql ${quillsum_pch_std} ${quillsum_pch_qt_core} <QSqlDatabase> <QSqlError>
    <QSqlQuery>)
set(quillsum_pch_widgets ${quillsum_pch_std} ${quillsum_pch_qt_core} <QApplication> <QColor>
    <QDialog> <QDialogButtonBox> <QKeyEvent> <QLabel> <QLineEdit> <QMessageBox> <QPainter>
    <QPushButton> <QTimer> <QVBoxLayout> <QWidget>)
set(quillsum_pch_qt_test ${quillsum_pch_widgets} <QAction> <QComboBox> <QInputDialog>
    <QListWidget> <QPlainTextEdit> <QScrollBar> <QTest>)

set(quillsum_pch_libs_gtest GTest::gtest)
set(quillsum_pch_libs_gtest_qt GTest::gtest Qt6::Core)
set(quillsum_pch_libs_qt_sql Qt6::Core Qt6::Sql)
set(quillsum_pch_libs_widgets Qt6::Widgets)
set(quillsum_pch_libs_qt_test Qt6::Widgets Qt6::Test)

function(quillsum_precompile target kind)
    if(NOT DEFINED quillsum_pch_${kind})
        message(FATAL_ERROR "quillsum_precompile: unknown kind ${kind}")
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        set(host quillsum_pch_${kind}_exe)
    else()
        set(host quillsum_pch_${kind}_lib)
    endif()
    if(NOT TARGET ${host})
        set(stub ${PROJECT_BINARY_DIR}/quillsum_pch/stub.cpp)
        if(NOT EXISTS ${stub})
            file(WRITE ${stub} "// Only here to compile the shared precompiled headers.\n"
                               "int main() { return 0; }\n")
        endif()
        if(type STREQUAL "EXECUTABLE")
            add_executable(${host} ${stub})
        else()
            add_library(${host} OBJECT ${stub})
        endif()
        target_link_libraries(${host} PRIVATE ${quillsum_pch_libs_${kind}})
        set_target_properties(${host} PROPERTIES AUTOMOC OFF)
        target_precompile_headers(${host} PRIVATE ${quillsum_pch_${kind}})
    endif()
    target_precompile_headers(${target} REUSE_FROM ${host})
endfunction()
