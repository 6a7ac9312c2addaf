#include "runtime/notifier.h"

#include <gtest/gtest.h>

#include "support/run_task.h"

using namespace std::chrono_literals;
using orvex::platform::Notifier;
using orvex::platform::Runtime;
using orvex::testing::run_task;

TEST(Notifier, KeepsOneNotificationSentWhileNobodyWaits) {
    Runtime rt(1);
    Notifier kick;
    kick.notify();
    kick.notify();
    kick.notify();
    EXPECT_TRUE(run_task(rt, kick.wait_for(10s)));   // the stored permit ends the wait at once
    EXPECT_FALSE(run_task(rt, kick.wait_for(30ms))); // the others collapsed into that one
}

TEST(Notifier, WakesAWaiterFromAnotherThread) {
    Runtime rt(2);
    Notifier kick;
    auto waiting =
        boost::asio::co_spawn(rt.executor(), kick.wait_for(60s), boost::asio::use_future);
    // Until the waiter has registered, a notification is stored; either way the wait ends kicked.
    kick.notify();
    EXPECT_TRUE(waiting.get());
    EXPECT_FALSE(run_task(rt, kick.wait_for(20ms)));
}

TEST(Notifier, CancellingTheWaitingTaskEndsTheWait) {
    Runtime rt(1);
    auto kick = std::make_shared<Notifier>();
    std::promise<void> ended;
    auto task = rt.spawn("waiter", [kick, &ended]() -> orvex::platform::Task<void> {
        struct Signal {
            std::promise<void>& p;
            ~Signal() { p.set_value(); }
        } signal{ended};
        co_await kick->wait_for(60s);
    });
    std::this_thread::sleep_for(20ms);
    task.cancel();
    EXPECT_EQ(ended.get_future().wait_for(10s), std::future_status::ready);
}
