// quillsum-records: the pupils' records from the command line.

#include <QCoreApplication>

#include "records_command.h"
#include "records_location.h"

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    quillsum::SetRecordsApplicationNames();
    return quillsum::RunRecordsCommand(QCoreApplication::arguments());
}
