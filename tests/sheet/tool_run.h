#pragma once
// Runs a program to its end and reads the sheet tool's PDFs back with poppler's tools.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace quillsum {

struct ToolRun {
    int exitCode = -1;
    QString out;
    QByteArray bytes;  // standard output as written
    QString err;
};

// The exit code stays -1 when the program does not finish within a minute or crashes.
inline ToolRun Execute(const QString& program, const QStringList& args,
                       const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    ToolRun r;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) {
        r.err = QStringLiteral("did not finish: ") + program;
        return r;
    }
    r.exitCode = p.exitCode();
    r.bytes = p.readAllStandardOutput();
    r.out = QString::fromLocal8Bit(r.bytes);
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

}  // namespace quillsum
