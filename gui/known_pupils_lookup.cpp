#include "known_pupils_lookup.h"

#include <optional>

#include "configured_records.h"

namespace quillsum {

TKnownPupilsLookup::TKnownPupilsLookup(QObject* parent) : QObject(parent) {}

TKnownPupilsLookup::~TKnownPupilsLookup() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

void TKnownPupilsLookup::Start() {
    if (running_) {
        return;
    }
    if (thread_.joinable()) {
        thread_.join();  // the last reading, already over
    }
    running_ = true;
    // The connection is made, used and closed on the reading's thread. The destructor waits for
    // it, so this object outlives the thread; an answer posted to it is dropped with it.
    thread_ = std::thread([this] {
        std::optional<std::vector<TPupil>> found;
        {
            TConfiguredRecords opened = OpenConfiguredRecords();
            if (opened.Db) {
                found = std::move(opened.Db->Pupils().Value);
            }
        }
        QMetaObject::invokeMethod(
            this,
            [this, found = std::move(found)] {
                running_ = false;
                // A server that cannot be reached now leaves what it told before.
                if (found) {
                    last_ = *found;
                    emit read(last_);
                }
            },
            Qt::QueuedConnection);
    });
}

}  // namespace quillsum
