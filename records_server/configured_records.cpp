#include "configured_records.h"

#include <QFileInfo>

#include "records_destination.h"
#include "records_location.h"
#include "server_records.h"
#include "sqlite_records.h"

namespace quillsum {

TConfiguredRecords OpenConfiguredRecords() {
    TConfiguredRecords result;
    const TRecordsDestination destination = FindRecordsDestination();
    if (destination.kind == TRecordsDestination::TKind::rkInvalid) {
        result.Problem = destination.error;
        return result;
    }
    if (destination.kind == TRecordsDestination::TKind::rkServer) {
        result.OnServer = true;
        result.Db = TServerRecords::OpenReader(destination.server, result.Problem);
        result.NothingRecorded =
            !result.Db &&
            result.Problem == QLatin1String("There are no records on the server yet.");
        return result;
    }
    const QString path = RecordsFilePath();
    TRecordsOpen opened = OpenSqliteRecords(path, TRecordsAccess::raReadOnly);
    result.Db = std::move(opened.Db);
    result.Problem = opened.Problem;
    result.NothingRecorded = !result.Db && !QFileInfo::exists(path);
    return result;
}

}  // namespace quillsum
