#pragma once
// Chat turns per user in a sliding minute; the request and the socket path share it.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace orvex::chat {

inline constexpr int kTurnsPerMinute = 20;

class RateLimit {
public:
    using Clock = std::function<std::int64_t()>;
    explicit RateLimit(Clock now, int per_minute = kTurnsPerMinute)
        : now_(std::move(now)), limit_(per_minute) {}
    // Counts one turn; when the limit is reached, the seconds to wait instead (nothing counted).
    std::optional<std::int64_t> take(const std::string& user);
    int limit() const { return limit_; }

private:
    Clock now_;
    int limit_;
    std::mutex mutex_;
    std::map<std::string, std::deque<std::int64_t>> turns_;
};

// The words both paths answer with.
std::string rate_limit_message(int limit, std::int64_t retry_after);

} // namespace orvex::chat
