/*
 * Builds the dashboard counters from the agent and activity stores and pushes them, with the agent
 * list, to the live bus.
 */
#include "system/dashboard.h"

#include "util/time.h"

namespace orvex::system {

nlohmann::json Dashboard::stats() {
    // Rounds down to a whole multiple of 86,400,000 ms, so both counts start at the beginning of
    // the current day on the clock.
    const auto day_start = now_ms() - now_ms() % (24LL * 3600 * 1000);
    return {{"activeAgents", agents_.count_running().value_or(0)},
            {"eventsToday", activity_.count_since(day_start).value_or(0)},
            {"notificationsSent", activity_.count_since(day_start, "notification").value_or(0)}};
}

void Dashboard::publish_agents_changed() {
    if (auto list = agents_.list()) bus_.publish("agents", *list);
    bus_.publish("stats", stats());
}

} // namespace orvex::system
