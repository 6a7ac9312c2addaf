/*
 * Implements the system clock and the tick that publishes due schedules and stores each one's next
 * run. It also holds the helpers that compute first and following runs from a schedule's parsed
 * timing.
 */
#include "schedules/firing.h"

#include <algorithm>
#include <chrono>

#include <spdlog/spdlog.h>

#include "schedules/timing.h"

namespace orvex::schedules {

std::int64_t SystemClock::now_ms() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::optional<std::int64_t> following_run(const store::StoredSchedule& s, std::int64_t due_ms,
                                          std::int64_t now_ms) {
    auto t = parse_timing(s.in.kind, s.in.expression, s.in.timezone);
    // A timing that no longer parses ends the schedule, just as a ONCE kind does.
    if (!t || t->kind == Kind::Once) return std::nullopt;
    // Intervals receive the due time as well as now; the other kinds look only at now.
    if (t->kind == Kind::Interval) return next_interval(*t, due_ms, now_ms);
    return next_run(*t, now_ms);
}

std::expected<std::optional<std::int64_t>, std::string> first_run(const store::ScheduleInput& in,
                                                                  std::int64_t now_ms) {
    auto t = parse_timing(in.kind, in.expression, in.timezone);
    if (!t) return std::unexpected(t.error());
    return next_run(*t, now_ms);
}

store::Result<int> Firing::tick() {
    std::lock_guard lock(mutex_);
    const auto now = clock_.now_ms();
    auto due = repo_.due(now);
    if (!due) return std::unexpected(due.error());
    int fired = 0;
    for (const auto& s : *due) {
        if (auto ok = publish_(s, now); !ok) {
            spdlog::warn("schedule {} could not publish to {}: {}", s.id, s.in.topic, ok.error());
        } else {
            ++fired;
        }
        // A failed publish is not retried in a loop: the schedule moves on to its next run.
        auto next = following_run(s, s.next_run_ms.value_or(now), now);
        // A storage failure aborts the tick and leaves the remaining due schedules for a later
        // tick.
        if (auto ok = repo_.mark_fired(s.id, next, now); !ok) return std::unexpected(ok.error());
    }
    return fired;
}

std::optional<std::int64_t> Firing::wait_hint() {
    auto at = repo_.earliest_due();
    if (!at || !*at) return std::nullopt;
    // An earliest run that is already past gives 0, never a negative wait.
    return std::max<std::int64_t>(0, **at - clock_.now_ms());
}

} // namespace orvex::schedules
