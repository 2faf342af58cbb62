#pragma once
// A small tmpfs mounted for one test (root only), for a full disk or a read-only file system
// made with the real mount tool; unmounted again when the object goes.

#include <QString>

namespace quillsum::testing {

class SmallMount {
public:
    // Mounts a tmpfs of that many KiB on folder (made when missing).
    SmallMount(const QString& folder, int kibibytes);
    ~SmallMount();
    SmallMount(const SmallMount&) = delete;
    SmallMount& operator=(const SmallMount&) = delete;

    // Empty when mounted; else why not, for the test's skip message.
    QString WhyNot() const { return whyNot_; }
    // Remounts it read-only; false when that failed.
    bool MakeReadOnly();
    // Writes zeros into a file there until the file system refuses: the disk is full then.
    void Fill(const QString& fileName);

private:
    QString folder_;
    QString whyNot_;
};

}  // namespace quillsum::testing
