#pragma once
// Agent actions beside the record itself: clone, YAML import, start and stop. Start and stop
// hand the agent to the runtime, which stores the status and pushes it to live clients. Each
// action is audited, refusals included.
#include "agents/agents_repo.h"
#include "agents/runtime/runtime.h"
#include "audit/audit_repo.h"
#include "http/router.h"
#include "system/activity_repo.h"
#include "system/dashboard.h"

namespace orvex {

struct AgentActionsDeps {
    store::AgentsRepo& agents;
    store::ActivityRepo& activity;
    system::Dashboard& dashboard;
    agents::AgentRuntime& runtime;
    audit::AuditRepo audit_log;
};

void add_agent_actions_routes(http::Router& router, const AgentActionsDeps& deps);

} // namespace orvex
