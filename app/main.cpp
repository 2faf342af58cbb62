// Quillsum: column multiplication practice.

#include <QApplication>

#include "program_start.h"

int main(int argc, char** argv) {
    quillsum::PrepareApplication();
    QApplication application(argc, argv);
    return quillsum::RunProgram();
}
