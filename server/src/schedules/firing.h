#pragma once
// Fires every schedule whose run is due: hands it to `publish`, then stores its next run. The
// asynchronous loop that calls tick() lives in firing_loop; this part has no I/O of its own.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "schedules/clock.h"
#include "schedules/schedules_repo.h"

namespace orvex::schedules {

// The run after a fired one; nullopt when nothing is left (ONCE, or a timing no longer valid).
std::optional<std::int64_t> following_run(const store::StoredSchedule& s, std::int64_t due_ms,
                                          std::int64_t now_ms);
// The first run of a new or resumed schedule.
std::expected<std::optional<std::int64_t>, std::string> first_run(const store::ScheduleInput& in,
                                                                  std::int64_t now_ms);

class Firing {
public:
    using Publish =
        std::function<store::Result<void>(const store::StoredSchedule&, std::int64_t now_ms)>;
    Firing(store::SchedulesRepo& repo, const Clock& clock, Publish publish)
        : repo_(repo), clock_(clock), publish_(std::move(publish)) {}

    // How many schedules fired.
    store::Result<int> tick();
    // Milliseconds until the earliest pending run (0 when one is due), nullopt when none.
    std::optional<std::int64_t> wait_hint();
    const Clock& clock() const { return clock_; }

private:
    std::mutex mutex_; // one tick at a time: the loop and the test clock may both call it
    store::SchedulesRepo& repo_;
    const Clock& clock_;
    Publish publish_;
};

} // namespace orvex::schedules
