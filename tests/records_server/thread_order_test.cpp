// The order in which the server writer's threads may wait for each other: one way only, so no
// two can wait for each other; a debug build stops at a wait against it.

#include <gtest/gtest.h>

#include <thread>

#include "thread_order.h"

namespace quillsum {
namespace {

TEST(ThreadOrder, WaitsGoOneWayOnly) {
    using T = TRecordsThread;
    const struct {
        T waiting;
        T target;
        bool may;
    } cases[] = {
        {T::rtCaller, T::rtSender, true},  {T::rtCaller, T::rtQueue, true},
        {T::rtSender, T::rtQueue, true},   {T::rtQueue, T::rtSender, false},
        {T::rtSender, T::rtCaller, false}, {T::rtQueue, T::rtCaller, false},
        {T::rtCaller, T::rtCaller, false}, {T::rtSender, T::rtSender, false},
        {T::rtQueue, T::rtQueue, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MayWaitFor(c.waiting, c.target), c.may)
            << static_cast<int>(c.waiting) << " for " << static_cast<int>(c.target);
    }
}

TEST(ThreadOrder, EachThreadIsNamedOnItsOwn) {
    EXPECT_EQ(CurrentRecordsThread(), TRecordsThread::rtCaller);
    TRecordsThread seen = TRecordsThread::rtCaller;
    std::thread queue([&seen] {
        SetRecordsThread(TRecordsThread::rtQueue);
        seen = CurrentRecordsThread();
    });
    queue.join();
    EXPECT_EQ(seen, TRecordsThread::rtQueue);
    EXPECT_EQ(CurrentRecordsThread(), TRecordsThread::rtCaller);
}

#ifndef QT_NO_DEBUG
TEST(ThreadOrderDeathTest, TheQueueWaitingForTheSenderStopsADebugBuild) {
    EXPECT_DEATH(
        {
            SetRecordsThread(TRecordsThread::rtQueue);
            CheckMayWaitFor(TRecordsThread::rtSender);
        },
        "waits for one that may be waiting for it");
}
#endif

}  // namespace
}  // namespace quillsum
