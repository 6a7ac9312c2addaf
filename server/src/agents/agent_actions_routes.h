#pragma once
// Agent actions beside the record itself: clone, YAML import, start and stop. Start and stop
// hand the agent to the runtime, which stores the status and pushes it to live clients.
#include "agents/agents_repo.h"
#include "agents/runtime/runtime.h"
#include "http/router.h"
#include "system/activity_repo.h"
#include "system/dashboard.h"

namespace orvex {

struct AgentActionsDeps {
    store::AgentsRepo& agents;
    store::ActivityRepo& activity;
    system::Dashboard& dashboard;
    agents::AgentRuntime& runtime;
};

void add_agent_actions_routes(http::Router& router, const AgentActionsDeps& deps);

} // namespace orvex
