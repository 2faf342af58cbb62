#pragma once
// The pupils recorded on the school's server, read on a thread of their own so that no window
// waits for a server that is slow or does not answer; what came back last is kept for the next
// ask.

#include <QObject>
#include <thread>
#include <vector>

#include "records_types.h"

namespace quillsum {

class TKnownPupilsLookup final : public QObject {
    Q_OBJECT
public:
    explicit TKnownPupilsLookup(QObject* parent);
    // Waits for a reading under way, which the server connection's own limits bound.
    ~TKnownPupilsLookup() override;
    TKnownPupilsLookup(const TKnownPupilsLookup&) = delete;
    TKnownPupilsLookup& operator=(const TKnownPupilsLookup&) = delete;

    // Starts reading the configured records, unless a reading is under way.
    void Start();
    // What the last reading found; empty before one has come back.
    const std::vector<TPupil>& Last() const { return last_; }

signals:
    // A reading came back with these pupils (told on this object's thread).
    void read(const std::vector<TPupil>& pupils);

private:
    std::vector<TPupil> last_;
    std::thread thread_;
    bool running_ = false;
};

}  // namespace quillsum
