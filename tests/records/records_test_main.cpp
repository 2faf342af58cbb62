// The records tests need an application object for Qt SQL; a child mode lets a test start
// this same program as a second writer.

#include <gtest/gtest.h>
#include <QCoreApplication>

#include "records_writers_child.h"

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc >= 2 && qstrcmp(argv[1], "--writer-child") == 0) {
        return quillsum::testing::RunWriterChild(QCoreApplication::arguments());
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
