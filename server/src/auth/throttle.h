#pragma once
// Failed sign-in throttle: after `max_failures` failures within `window`, every attempt is
// refused for `lockout` after the latest failure. A success clears the record. Records that can
// no longer lock anything are dropped, and at most `max_entries` are kept (the least recently
// failed goes first), so a flood of made-up names cannot grow memory without bound.
#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace orvex::auth {

class Throttle {
public:
    using Clock = std::chrono::steady_clock;
    Throttle(int max_failures = 5, std::chrono::seconds window = std::chrono::minutes(15),
             std::chrono::seconds lockout = std::chrono::seconds(60),
             std::size_t max_entries = 10000);

    // Seconds to wait (at least 1) when `key` is locked out at `now`.
    std::optional<int> retry_after(const std::string& key, Clock::time_point now);
    void record_failure(const std::string& key, Clock::time_point now);
    void record_success(const std::string& key);
    std::size_t size();

private:
    struct Record {
        int failures = 0;
        Clock::time_point first{};
        Clock::time_point last{};
    };
    bool expired(const Record& r, Clock::time_point now) const;
    void make_room(Clock::time_point now);

    int max_failures_;
    std::chrono::seconds window_;
    std::chrono::seconds lockout_;
    std::size_t max_entries_;
    std::mutex mutex_;
    std::unordered_map<std::string, Record> records_;
};

} // namespace orvex::auth
