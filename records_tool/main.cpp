// quillsum-records: the pupils' records from the command line.

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <QCoreApplication>

#include "records_command.h"
#include "records_location.h"

int main(int argc, char** argv) {
#ifdef _WIN32
    // Windows' C runtime would write each \n as \r\n: the listings and the CSV (whose own line
    // ends are \r\n already) leave the program byte for byte as on the other platforms.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    QCoreApplication application(argc, argv);
    quillsum::SetRecordsApplicationNames();
    return quillsum::RunRecordsCommand(QCoreApplication::arguments());
}
