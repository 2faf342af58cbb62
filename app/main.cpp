// Quillsum: column multiplication practice.

#include <QApplication>

#include "program_start.h"

int main(int /*argc*/, char** argv) {
    quillsum::PrepareApplication();
    // Declared before application so that it is destroyed after it: QApplication keeps referring
    // to argc and argv.
    quillsum::TToolkitArguments arguments(argv[0]);
    QApplication application(arguments.Count(), arguments.Values());
    return quillsum::RunProgram();
}
