/*
 * Settles whether records live on a server or in a local file, then opens them there for reading,
 * for changes or for recording tests. Reading and changing go through FindRecordsPlace and
 * OpenRecordsAt, where a wrong server setting stops the work with a problem. The writer reads the
 * same setting but falls back to the local file, so that a test can still be recorded, and returns
 * the reasons beside it. Nothing is cached here: each call looks the setting up again.
 */
#include "configured_records.h"

#include <QFileInfo>

#include "file_records_writer.h"
#include "password_redaction.h"
#include "records_destination.h"
#include "records_location.h"
#include "records_messages.h"
#include "server_part.h"
#include "sqlite_records.h"

namespace quillsum {

namespace {

// create counts only together with change. The place is looked up without an override, so Named
// stays false here.
TConfiguredRecords Open(bool change, bool create) {
    TConfiguredRecords result;
    const TRecordsPlace place = FindRecordsPlace();
    if (place.Problem.Kind != TProblemKind::pkNone) {
        result.Problem = place.Problem;
        return result;
    }
    result.OnServer = place.Server.has_value();
    // Checked before opening, as opening for a change would make the file: with change true and
    // create false a missing file ends here, with both true it goes on. A server has no file to
    // look for and skips this.
    if (!result.OnServer && !QFileInfo::exists(place.File) && !(change && create)) {
        result.Problem = {TProblemKind::pkNothingRecorded, messages::NothingRecorded()};
        return result;
    }
    TRecordsOpen opened = OpenRecordsAt(place, change);
    result.Db = std::move(opened.Db);
    result.Problem = opened.Problem;
    // Something there that is not a file (a folder, say) is a fault to show, not an empty record.
    if (!result.OnServer && result.Problem.Kind == TProblemKind::pkNothingRecorded) {
        result.Problem.Kind = TProblemKind::pkFailed;
    }
    return result;
}

}  // namespace

// A given file wins before the server's setting is even read, so a wrong setting cannot block it;
// fileOnly passes over the setting in the same way.
TRecordsPlace FindRecordsPlace(const std::optional<QString>& file, bool fileOnly) {
    TRecordsPlace place;
    if (file) {
        place.File = *file;
        place.Named = true;
        return place;
    }
    if (!fileOnly) {
        const TRecordsDestination destination = FindRecordsDestination();
        if (destination.Kind == TRecordsDestination::TKind::rkInvalid) {
            place.Problem = destination.Problem;
            return place;
        }
        if (destination.Kind == TRecordsDestination::TKind::rkServer) {
            place.Server = destination.Server;
            return place;
        }
    }
    place.File = RecordsFilePath();
    return place;
}

TRecordsOpen OpenRecordsAt(const TRecordsPlace& place, bool change) {
    if (place.Server) {
        TRecordsOpen opened;
        const TServerPart* part = ServerPart(&opened.Problem);
        // Without a server part, opened goes back with a null Db and the problem ServerPart was
        // given to fill.
        return part != nullptr ? part->OpenReader(*place.Server, change) : std::move(opened);
    }
    if (!change) {
        return OpenSqliteRecords(place.File, TRecordsAccess::raReadOnly);
    }
    return OpenSqliteRecords(place.File,
                             place.Named ? TRecordsAccess::raWriteNamed : TRecordsAccess::raWrite);
}

TConfiguredRecords OpenConfiguredRecords() {
    return Open(false, false);
}

TConfiguredRecords OpenConfiguredRecordsForChange(bool create) {
    return Open(true, create);
}

TConfiguredWriter OpenConfiguredWriter(std::unique_ptr<TRecordsWriter> current) {
    TConfiguredWriter result;
    const TRecordsDestination destination = FindRecordsDestination();
    const QString path = RecordsFilePath();
    TRecordsProblem noPart;
    const TServerPart* part =
        destination.Kind == TRecordsDestination::TKind::rkServer ? ServerPart(&noPart) : nullptr;
    if (part != nullptr) {
        // The running writer is kept only if it is a server's and shows the same server text as
        // the setting does now.
        if (current && current->OnServer() &&
            current->ServerShown() == ServerUriDisplay(destination.Server)) {
            result.Writer = std::move(current);
        } else {
            // Nothing is opened yet: the queue's thread opens the file when there is something to
            // keep, the sender's the server.
            current.reset();
            result.Writer = part->OpenWriter(destination.Server, path);
        }
        return result;
    }
    // A file's writer is not handed back, even for the same path: it is let go before the file is
    // opened again below.
    current.reset();
    if (noPart.Kind != TProblemKind::pkNone) {
        result.Problems.push_back({noPart.Kind, messages::KeptOnThisComputer(noPart.Text)});
    }
    if (destination.Kind == TRecordsDestination::TKind::rkInvalid) {
        result.Problems.push_back(
            {destination.Problem.Kind, RedactPasswords(messages::BadServerSettingKeptOnThisComputer(
                                           destination.Problem.Place, destination.Problem.Cause))});
    }
    if (path.isEmpty()) {
        result.Problems.push_back({TProblemKind::pkFailed, messages::NoDataFolder()});
        return result;
    }
    TRecordsOpen opened = OpenSqliteRecords(path, TRecordsAccess::raWrite);
    if (opened.Problem.Kind != TProblemKind::pkNone) {
        // A problem that comes with a Db is shown as it stands, since recording goes on; without
        // one the text says that the test goes unrecorded.
        result.Problems.push_back(
            {opened.Problem.Kind, opened.Db ? opened.Problem.Text
                                            : messages::TestGoesOnUnrecorded(opened.Problem.Text)});
    }
    if (opened.Db) {
        result.Writer = std::make_unique<TFileRecordsWriter>(std::move(opened.Db), path);
    }
    return result;
}

std::unique_ptr<TRecordsWriter> OpenWaitingSender() {
    const TRecordsDestination destination = FindRecordsDestination();
    const QString path = RecordsFilePath();
    // The file's existence is the only sign of waiting answers looked at here; its contents are
    // not read.
    if (destination.Kind != TRecordsDestination::TKind::rkServer || path.isEmpty() ||
        !QFileInfo::exists(path)) {
        return nullptr;
    }
    const TServerPart* part = ServerPart();
    return part != nullptr ? part->OpenWriter(destination.Server, path) : nullptr;
}

}  // namespace quillsum
