#pragma once
// The dashboard's counters and the agent list, as the stats route answers them and the live
// channel pushes them whenever agents change.
#include <nlohmann/json.hpp>

#include "agents/agents_repo.h"
#include "live/event_bus.h"
#include "system/activity_repo.h"

namespace orvex::system {

class Dashboard {
public:
    Dashboard(store::AgentsRepo& agents, store::ActivityRepo& activity, live::EventBus& bus)
        : agents_(agents), activity_(activity), bus_(bus) {}

    // {activeAgents, eventsToday, notificationsSent}; a counter that cannot be read is 0.
    nlohmann::json stats();
    // Tells every live client the new agent list and counters.
    void publish_agents_changed();

private:
    store::AgentsRepo& agents_;
    store::ActivityRepo& activity_;
    live::EventBus& bus_;
};

} // namespace orvex::system
