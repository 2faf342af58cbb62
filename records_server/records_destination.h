#pragma once
// Where the records go: QUILLSUM_RECORDS, else `url` in quillsum/records.conf of the config
// folders (the user's first, then the system's, e.g. /etc/xdg for a whole school), else the file.

#include <QString>
#include <QStringList>
#include <optional>

#include "records_problem.h"
#include "server_uri.h"

namespace quillsum {

struct TRecordsDestination {
    enum class TKind { rkLocalFile, rkServer, rkInvalid };
    TKind Kind = TKind::rkLocalFile;
    TServerUri Server;  // for rkServer
    QString Source;     // "QUILLSUM_RECORDS" or the records.conf path; empty for the default
    // pkInvalid with rkInvalid: one line naming the source, free of any password; its Cause is
    // the setting's fault and its Place the source.
    TRecordsProblem Problem;
};

// The location from an explicit environment value (null: unset) and config folders, in order.
TRecordsDestination FindRecordsDestination(const QString& environmentValue,
                                           const QStringList& configFolders);
// The same from the process environment and QStandardPaths::GenericConfigLocation.
TRecordsDestination FindRecordsDestination();
// The `url` value of a records.conf text (`key = value` lines, # or ; comments), if it has one.
std::optional<QString> RecordsConfUrl(const QString& confText);

}  // namespace quillsum
