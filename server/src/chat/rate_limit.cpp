/*
 * Keeps a deque of turn times in milliseconds for each user; under the mutex, take drops entries
 * older than one minute, then counts the rest.
 */
#include "chat/rate_limit.h"

namespace orvex::chat {

constexpr std::int64_t kWindowMs = 60'000;

std::optional<std::int64_t> RateLimit::take(const std::string& user) {
    const auto now = now_();
    std::lock_guard lock(mutex_);
    auto& seen = turns_[user];
    while (!seen.empty() && seen.front() <= now - kWindowMs)
        seen.pop_front();
    if (static_cast<int>(seen.size()) >= limit_) {
        const auto wait_ms = seen.front() + kWindowMs - now;
        // Rounds the wait up to whole seconds with a floor of 1: 1500 ms left gives 2, and 1 ms
        // gives 1.
        return std::max<std::int64_t>(1, (wait_ms + 999) / 1000);
    }
    seen.push_back(now);
    return std::nullopt;
}

std::string rate_limit_message(int limit, std::int64_t retry_after) {
    return "Rate limit reached (" + std::to_string(limit) + " messages per minute); try again in " +
           std::to_string(retry_after) + " s";
}

} // namespace orvex::chat
