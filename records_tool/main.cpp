// quillsum-records: the pupils' records from the command line.

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <QCoreApplication>
#include <QStringDecoder>
#include <cstdio>

#include "records_command.h"
#include "records_location.h"
#include "tool_messages.h"

int main(int argc, char** argv) {
#ifdef _WIN32
    // Windows' C runtime would write each \n as \r\n: the listings and the CSV (whose own line
    // ends are \r\n already) leave the program byte for byte as on the other platforms.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
#ifndef _WIN32
    // An argument that is not UTF-8 would be read with U+FFFD in its place and stored so; a
    // name is never guessed.
    for (int i = 1; i < argc; ++i) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString decoded = utf8.decode(QByteArrayView(argv[i]));
        if (utf8.hasError()) {
            quillsum::WriteToolText(stderr, quillsum::tool_messages::Complaint(
                                                quillsum::tool_messages::ArgumentNotUtf8(i)) +
                                                u'\n');
            return quillsum::kToolBadArguments;
        }
    }
#endif
    QCoreApplication application(argc, argv);
    quillsum::SetRecordsApplicationNames();
    return quillsum::RunRecordsCommand(QCoreApplication::arguments());
}
