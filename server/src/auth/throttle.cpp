/*
 * Counts failed sign-ins per key in one mutex-guarded map. `record_failure` starts or extends a
 * record, `retry_after` compares it with the lockout, and `record_success` deletes it. `make_room`
 * runs only when a new key is about to be added: it first drops expired records and then evicts by
 * oldest last failure until a slot is free.
 */
#include "auth/throttle.h"

#include <algorithm>

namespace orvex::auth {

Throttle::Throttle(int max_failures, std::chrono::seconds window, std::chrono::seconds lockout,
                   std::size_t max_entries)
    : max_failures_(max_failures), window_(window), lockout_(lockout),
      max_entries_(std::max<std::size_t>(max_entries, 1)) {}

std::optional<int> Throttle::retry_after(const std::string& key, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    auto it = records_.find(key);
    // Fewer failures than the limit never lock.
    if (it == records_.end() || it->second.failures < max_failures_) return std::nullopt;
    auto until = it->second.last + lockout_;
    if (now >= until) return std::nullopt;
    // The wait is rounded up: with a 60 s lockout and `now` 10.5 s after the last failure, 49.5 s
    // remain and 50 is returned.
    auto secs = std::chrono::ceil<std::chrono::seconds>(until - now).count();
    return static_cast<int>(secs < 1 ? 1 : secs);
}

// A record whose window has passed and whose lockout is over would be started afresh anyway.
bool Throttle::expired(const Record& r, Clock::time_point now) const {
    // Both conditions must hold; a record still inside its lockout is kept even after its window
    // has passed.
    return now - r.first > window_ && now >= r.last + lockout_;
}

void Throttle::make_room(Clock::time_point now) {
    std::erase_if(records_, [&](const auto& kv) { return expired(kv.second, now); });
    // Each eviction scans the whole map for the smallest `last`.
    while (records_.size() >= max_entries_) {
        auto oldest =
            std::min_element(records_.begin(), records_.end(), [](const auto& a, const auto& b) {
                return a.second.last < b.second.last;
            });
        records_.erase(oldest);
    }
}

void Throttle::record_failure(const std::string& key, Clock::time_point now) {
    std::lock_guard lock(mutex_);
    // Only a key not yet in the map triggers pruning, so repeated failures on an existing key
    // never evict others.
    if (!records_.contains(key)) make_room(now);
    auto& r = records_[key];
    // A zero count marks a record just default-created. The window counts from the first failure:
    // a failure more than 15 minutes after it restarts the count at 1.
    if (r.failures == 0 || now - r.first > window_) {
        r = Record{0, now, now};
    }
    ++r.failures;
    // Because `last` moves with every failure, each failure while locked out pushes the lockout's
    // end further away.
    r.last = now;
}

void Throttle::record_success(const std::string& key) {
    std::lock_guard lock(mutex_);
    records_.erase(key);
}

std::size_t Throttle::size() {
    std::lock_guard lock(mutex_);
    return records_.size();
}

} // namespace orvex::auth
