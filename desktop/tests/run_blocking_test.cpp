/*
 * Checks that run_blocking moves a callable onto a thread outside the runtime's pool and hands its
 * result back to the awaiting coroutine on the pool. It also checks that Runtime::stop waits for
 * such work.
 */
#include "runtime/run_blocking.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "support/run_task.h"

namespace {

using orvex::platform::run_blocking;
using orvex::platform::Runtime;
using orvex::platform::Task;

TEST(RunBlocking, DeliversTheValueAndResumesOnTheRuntime) {
    Runtime runtime(1);
    struct Seen {
        int value = 0;
        std::thread::id pool, work, resumed;
    };
    // With Runtime(1) the pool has a single thread, so comparing thread ids shows both that the
    // work left the pool and that the coroutine resumed on it.
    const Seen seen = orvex::testing::run_task(runtime, [&]() -> Task<Seen> {
        Seen s;
        s.pool = std::this_thread::get_id();
        s.value = co_await run_blocking(runtime, [&s] {
            s.work = std::this_thread::get_id();
            return 42;
        });
        s.resumed = std::this_thread::get_id();
        co_return s;
    }());
    EXPECT_EQ(seen.value, 42);
    EXPECT_NE(seen.work, seen.pool);    // the blocking call had a thread of its own
    EXPECT_EQ(seen.resumed, seen.pool); // the coroutine came back to the pool's one thread
}

TEST(RunBlocking, CarriesMoveOnlyResultsAndVoid) {
    Runtime runtime(2);
    const int value = orvex::testing::run_task(runtime, [&]() -> Task<int> {
        auto boxed = co_await run_blocking(runtime, [] { return std::make_unique<int>(7); });
        bool ran = false;
        // A void callable gives a co_await with no value. The lambda sets ran by reference to
        // prove the call finished before the await returned.
        co_await run_blocking(runtime, [&ran] { ran = true; });
        co_return ran ? *boxed : -1;
    }());
    EXPECT_EQ(value, 7);
}

Task<void> slow_work(Runtime& runtime, std::promise<void>& started, std::atomic<bool>& finished) {
    co_await run_blocking(runtime, [&] {
        started.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        finished = true;
    });
}

TEST(RunBlocking, StoppingTheRuntimeJoinsOutstandingWork) {
    std::atomic<bool> finished{false};
    std::promise<void> started;
    Runtime runtime(1);
    // started is set inside the blocking call, so stop() runs only after the 200 ms sleep has
    // begun. finished being true afterwards means stop waited for it.
    runtime.spawn("blocking", [&] { return slow_work(runtime, started, finished); });
    started.get_future().wait();
    runtime.stop();
    EXPECT_TRUE(finished.load()); // stop() returned only after the blocking call ended
}

} // namespace
