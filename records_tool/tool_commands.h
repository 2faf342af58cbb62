#pragma once
// The commands of quillsum-records, in one table: the help, the argument checks and the dispatch
// are all made from it, so a command is added by adding its row.

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <vector>

#include "configured_records.h"
#include "records_db.h"
#include "teacher_gate.h"

namespace quillsum {

// What a command is given once its arguments are checked and the records are open.
struct TCommandRun {
    const QCommandLineParser& Options;
    TRecordsDb& Records;
    const TRecordsPlace& Place;
    QString LocalFile;  // this computer's records file (also when the records are on a server)
    const TPasswordSource& Passwords;
};

enum class TCommandWrites {
    cwNo,       // reads only
    cwChanges,  // changes records that must be there already
    cwCreates,  // changes them, making the file when missing
};

struct TToolCommand {
    const char* Name;
    const char* Usage;    // the arguments, as the help shows them after the name
    const char* Summary;  // what it does, for the help
    QStringList Options;  // the options it takes; every other one is refused
    QStringList Needed;   // of those, the ones it cannot go without
    TCommandWrites Writes;
    bool FileOnly;      // reads this computer's file even where a server is set
    bool AsksPassword;  // passes the teacher password before it runs (else it asks on its own)
    // Checks its options before anything is opened: 0, or the exit status with its line written.
    int (*Check)(const QCommandLineParser& options, const QString& localFile);
    int (*Run)(const TCommandRun& run);
};

const std::vector<TToolCommand>& ToolCommands();

}  // namespace quillsum
