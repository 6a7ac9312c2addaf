#pragma once
// What a schedule's kind and expression mean in its time zone, and when it runs next.
//   ONCE      "2026-03-29T02:30"         a local date-time in the zone
//   INTERVAL  "every 5 minutes"          also seconds, hours, days; "hourly", "daily", "weekly"
//   DAILY     "09:00"
//   WEEKLY    "MON 09:00"
//   MONTHLY   "15 09:00"                 months without that day are skipped
//   CRON      "0 9 * * MON"
// Local times that a DST change skips run as if the clock had not moved (02:30 in a gap that
// starts at 02:00 runs at 03:30); local times that happen twice run once, at the first.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "schedules/cron.h"

namespace date {
class time_zone;
}

namespace orvex::schedules {

enum class Kind { Once, Interval, Daily, Weekly, Monthly, Cron };

std::optional<Kind> parse_kind(std::string_view name);

struct Timing {
    Kind kind = Kind::Once;
    const date::time_zone* zone = nullptr;
    CronSpec calendar;             // DAILY, WEEKLY, MONTHLY, CRON
    std::int64_t period_ms = 0;    // INTERVAL
    std::int64_t once_local_s = 0; // ONCE: seconds since the local epoch
};

// Checks the zone name against the system's time zone database.
std::expected<const date::time_zone*, std::string> find_zone(const std::string& name);

std::expected<Timing, std::string> parse_timing(std::string_view kind, std::string_view expression,
                                                const std::string& zone);

// The first run strictly after `after_ms` (epoch ms). INTERVAL counts from `after_ms`; ONCE
// gives its instant whatever `after_ms` is. nullopt: never (a calendar that cannot match).
std::optional<std::int64_t> next_run(const Timing& t, std::int64_t after_ms);

// After an INTERVAL run due at `due_ms`: the next slot of the same cadence that lies after
// `now_ms` (runs missed while the server was down are not made up).
std::int64_t next_interval(const Timing& t, std::int64_t due_ms, std::int64_t now_ms);

} // namespace orvex::schedules
