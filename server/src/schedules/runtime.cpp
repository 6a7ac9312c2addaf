/*
 * Builds the schedules runtime: it picks the clock from an environment flag and wires Firing to
 * publish each due schedule to its topic.
 */
#include "schedules/runtime.h"

#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

namespace orvex::schedules {
namespace {

// The event a schedule publishes: its payload, or a small record of the run.
store::Result<void> fire(topics::Publisher& publisher, const store::StoredSchedule& s,
                         std::int64_t now) {
    // Without a payload, the event is a JSON record of the schedule's id, its name and the fire
    // time in milliseconds.
    const auto value = s.in.payload.value_or(
        nlohmann::json{{"scheduleId", s.id}, {"scheduleName", s.in.name}, {"firedAt", now}}.dump());
    auto ev = publisher.publish(s.in.topic, s.id, value, s.in.pipeline_id, now);
    if (!ev) return std::unexpected(ev.error());
    return {};
}

} // namespace

Runtime make_runtime(store::SchedulesRepo& repo, topics::Publisher& publisher) {
    Runtime rt;
    const char* test_clock = std::getenv("ORVEX_NATIVE_TEST_CLOCK");
    if (test_clock && std::string_view(test_clock) == "1") {
        // Only the exact value "1" enables the manual clock, which starts at the real current
        // time.
        auto manual = std::make_unique<ManualClock>(SystemClock().now_ms());
        rt.test_clock = manual.get();
        rt.clock = std::move(manual);
    } else {
        rt.clock = std::make_unique<SystemClock>();
    }
    rt.firing = std::make_unique<Firing>(
        repo, *rt.clock, [&publisher](const store::StoredSchedule& s, std::int64_t now) {
            return fire(publisher, s, now);
        });
    return rt;
}

} // namespace orvex::schedules
