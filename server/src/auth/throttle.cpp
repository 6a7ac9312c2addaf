#include "auth/throttle.h"

namespace orvex::auth {

Throttle::Throttle(int max_failures, std::chrono::seconds window, std::chrono::seconds lockout)
    : max_failures_(max_failures), window_(window), lockout_(lockout) {}

std::optional<int> Throttle::retry_after(const std::string& key, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    auto it = records_.find(key);
    if (it == records_.end() || it->second.failures < max_failures_) return std::nullopt;
    auto until = it->second.last + lockout_;
    if (now >= until) return std::nullopt;
    auto secs = std::chrono::ceil<std::chrono::seconds>(until - now).count();
    return static_cast<int>(secs < 1 ? 1 : secs);
}

void Throttle::record_failure(const std::string& key, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    auto& r = records_[key];
    if (r.failures == 0 || now - r.first > window_) {
        r = Record{0, now, now};
    }
    ++r.failures;
    r.last = now;
}

void Throttle::record_success(const std::string& key) {
    std::lock_guard lock(mutex_);
    records_.erase(key);
}

}  // namespace orvex::auth
