#pragma once
// The start of a suite that drives the sheet tool named by its first argument.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QString>
#include <cstdio>

namespace quillsum {

// Takes gtest's options, then the tool into tool; exits 2 with the usage of suite when the first
// argument names no program.
inline int RunToolSuite(int argc, char** argv, const char* suite, QString& tool) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc < 2 || !QFileInfo(QString::fromLocal8Bit(argv[1])).isExecutable()) {
        std::fprintf(stderr, "usage: %s PATH-TO-quillsum-sheet [gtest options]\n", suite);
        return 2;
    }
    tool = QString::fromLocal8Bit(argv[1]);
    return RUN_ALL_TESTS();
}

}  // namespace quillsum
