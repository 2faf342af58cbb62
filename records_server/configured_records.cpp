#include "configured_records.h"

#include <QFileInfo>

#include "records_destination.h"
#include "records_location.h"
#include "server_records.h"
#include "sqlite_records.h"

namespace quillsum {

namespace {

TConfiguredRecords Open(bool change, bool create) {
    TConfiguredRecords result;
    const TRecordsDestination destination = FindRecordsDestination();
    if (destination.kind == TRecordsDestination::TKind::rkInvalid) {
        result.Problem = destination.error;
        return result;
    }
    if (destination.kind == TRecordsDestination::TKind::rkServer) {
        result.OnServer = true;
        result.Db = TServerRecords::OpenReader(
            destination.server, result.Problem,
            change ? TSchemaUse::suWrite : TSchemaUse::suReadOnly);
        result.NothingRecorded =
            !result.Db &&
            result.Problem == QLatin1String("There are no records on the server yet.");
        return result;
    }
    const QString path = RecordsFilePath();
    if (!QFileInfo::exists(path) && !(change && create)) {
        result.NothingRecorded = true;
        result.Problem = QStringLiteral("No pupil has been recorded yet.");
        return result;
    }
    TRecordsOpen opened =
        OpenSqliteRecords(path, change ? TRecordsAccess::raWrite : TRecordsAccess::raReadOnly);
    result.Db = std::move(opened.Db);
    result.Problem = opened.Problem;
    return result;
}

}  // namespace

TConfiguredRecords OpenConfiguredRecords() {
    return Open(false, false);
}

TConfiguredRecords OpenConfiguredRecordsForChange(bool create) {
    return Open(true, create);
}

}  // namespace quillsum
