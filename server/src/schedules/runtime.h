#pragma once
// The schedules' clock and the firing that publishes each due schedule's payload to its topic.
// ORVEX_NATIVE_TEST_CLOCK=1 swaps the system clock for a manual one that tests move through
// POST /api/orvex/test/clock; it is off unless that variable is set.
#include <memory>

#include "schedules/clock.h"
#include "schedules/firing.h"
#include "schedules/schedules_repo.h"
#include "topics/publisher.h"

namespace orvex::schedules {

struct Runtime {
    std::unique_ptr<Clock> clock;
    ManualClock* test_clock = nullptr; // the clock itself when it is the manual one
    std::unique_ptr<Firing> firing;
};

Runtime make_runtime(store::SchedulesRepo& repo, topics::Publisher& publisher);

} // namespace orvex::schedules
