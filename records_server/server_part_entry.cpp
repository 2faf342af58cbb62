// The one symbol the server part's library shows: its table of functions.

#include "records_copy.h"
#include "server_part.h"
#include "server_records.h"

namespace {

// A reader meant for changes asks for suWrite, so the schema is prepared before it is handed out.
quillsum::TRecordsOpen OpenReader(const quillsum::TServerUri& uri, bool change) {
    return quillsum::TServerRecords::OpenReader(
        uri, change ? quillsum::TSchemaUse::suWrite : quillsum::TSchemaUse::suReadOnly);
}

std::unique_ptr<quillsum::TRecordsWriter> OpenWriter(const quillsum::TServerUri& uri,
                                                     const QString& queueFile) {
    return std::make_unique<quillsum::TServerRecords>(uri, queueFile);
}

}  // namespace

// C linkage keeps the symbol's name unmangled, as the lookup by "QuillsumServerPart" needs.
extern "C" Q_DECL_EXPORT const quillsum::TServerPart* QuillsumServerPart() {
    // Static, so the returned pointer outlives the call; the values follow the field order of
    // TServerPart.
    static const quillsum::TServerPart part{quillsum::kServerPartVersion, OpenReader, OpenWriter,
                                            quillsum::CopyRecordsToServer};
    return &part;
}
