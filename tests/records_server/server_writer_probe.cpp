// A classroom computer in a box: records one test of ANSWERS answers for PUPIL on the server.
// Usage: server_writer_probe URI QUEUE-FILE PUPIL ANSWERS; exit 0 when all went to the server.

#include <QCoreApplication>
#include <cstdio>

#include "server_records.h"

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() != 5) {
        std::fputs("usage: server_writer_probe URI QUEUE-FILE PUPIL ANSWERS\n", stderr);
        return 2;
    }
    const auto uri = quillsum::ParseServerUri(args[1]);
    if (!uri.Uri) {
        return 2;
    }
    quillsum::TServerRecords server(*uri.Uri, args[2]);
    quillsum::TTestStart test;
    test.Pupil = args[3];
    test.Started = QDateTime::currentDateTimeUtc();
    test.Questions = args[4].toInt();
    test.MultiplicandMax = 999;
    test.MultiplierMax = 99;
    const QString uid = server.StartTest(test);
    for (int n = 1; n <= test.Questions; ++n) {
        server.RecordAnswer(uid, {n, QStringLiteral("%1 x 3").arg(n), QString::number(3 * n),
                                  QString::number(3 * n), true, 0.5, QString()});
    }
    server.FinishTest(uid, QDateTime::currentDateTimeUtc());
    const QString problem = server.TakeProblem().Text;
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", problem.toUtf8().constData());
    }
    return server.Queued() == 0 ? 0 : 1;
}
