/*
 * Remembers each thread's kind in a thread-local variable and judges a wait by enum position, so a
 * thread may not wait for its own kind either.
 */
#include "thread_order.h"

#include <QtGlobal>

namespace quillsum {
namespace {

thread_local TRecordsThread gThisThread = TRecordsThread::rtCaller;

}  // namespace

void SetRecordsThread(TRecordsThread thread) {
    gThisThread = thread;
}

TRecordsThread CurrentRecordsThread() {
    return gThisThread;
}

bool MayWaitFor(TRecordsThread waiting, TRecordsThread target) {
    return static_cast<int>(waiting) < static_cast<int>(target);
}

void CheckMayWaitFor(TRecordsThread target) {
    Q_ASSERT_X(MayWaitFor(gThisThread, target), "records server",
               "a thread waits for one that may be waiting for it");
    // Q_ASSERT_X drops its condition in release builds, leaving target unused.
    Q_UNUSED(target);
}

}  // namespace quillsum
