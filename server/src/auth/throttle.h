#pragma once
// Failed sign-in throttle: after `max_failures` failures within `window`, every attempt is
// refused for `lockout` after the latest failure. A success clears the record.
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace orvex::auth {

class Throttle {
public:
    using Clock = std::chrono::steady_clock;
    Throttle(int max_failures = 5, std::chrono::seconds window = std::chrono::minutes(15),
             std::chrono::seconds lockout = std::chrono::seconds(60));

    // Seconds to wait (at least 1) when `key` is locked out at `now`.
    std::optional<int> retry_after(const std::string& key, Clock::time_point now);
    void record_failure(const std::string& key, Clock::time_point now);
    void record_success(const std::string& key);

private:
    struct Record {
        int failures = 0;
        Clock::time_point first{};
        Clock::time_point last{};
    };
    int max_failures_;
    std::chrono::seconds window_;
    std::chrono::seconds lockout_;
    std::mutex mutex_;
    std::unordered_map<std::string, Record> records_;
};

}  // namespace orvex::auth
