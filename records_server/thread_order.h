#pragma once
// Which thread of the server's writer may wait for which. There are four: the caller's (the
// window's, or a tool's), the queue's, the sender's and the sender's watchdog. The caller may wait
// for the sender and for the queue, the sender for the queue; the queue waits for no one (it only
// signals the sender), the watchdog for no one (it holds its mutex only for a moment and never
// while it waits), and no thread waits for the caller. Waits go one way only, so no two threads
// can ever wait for each other: above all, the queue's thread must never wait for the sender,
// which may be waiting for it. Debug builds check every wait against this order.

#include <QMetaObject>
#include <QObject>
#include <type_traits>
#include <utility>

namespace quillsum {

// In the order of waiting: a thread may wait only for one further down.
enum class TRecordsThread { rtCaller, rtSender, rtQueue };

// Names the thread this runs in; every thread is the caller's until it says otherwise.
void SetRecordsThread(TRecordsThread thread);
TRecordsThread CurrentRecordsThread();
// Whether a thread of the one kind may wait for one of the other.
bool MayWaitFor(TRecordsThread waiting, TRecordsThread target);
// In debug builds, stops the program when this thread may not wait for `target`.
void CheckMayWaitFor(TRecordsThread target);

// Runs call in object's thread (of the kind `thread`) and waits for its result.
template <typename F>
auto CallAndWait(QObject* object, TRecordsThread thread, F&& call) {
    CheckMayWaitFor(thread);
    using TResult = std::invoke_result_t<F>;
    if constexpr (std::is_void_v<TResult>) {
        QMetaObject::invokeMethod(object, std::forward<F>(call), Qt::BlockingQueuedConnection);
    } else {
        TResult result{};
        QMetaObject::invokeMethod(object, std::forward<F>(call), Qt::BlockingQueuedConnection,
                                  &result);
        return result;
    }
}

}  // namespace quillsum
