/*
 * Reads wall-clock time from std::chrono::system_clock as epoch milliseconds or seconds, and
 * formats it as a UTC timestamp with millisecond precision.
 */
#include "util/time.h"

#include <chrono>
#include <ctime>

#include <fmt/format.h>

namespace orvex {

std::int64_t now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t now_seconds() {
    return now_ms() / 1000;
}

std::string iso_from_ms(std::int64_t ms) {
    std::time_t secs = static_cast<std::time_t>(ms / 1000);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    // For example, 1500 ms gives 1970-01-01T00:00:01.500Z. gmtime_r takes only whole seconds, so
    // the milliseconds are added back from ms % 1000.
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", tm.tm_year + 1900,
                       tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms % 1000);
}

std::string now_iso() {
    return iso_from_ms(now_ms());
}

} // namespace orvex
