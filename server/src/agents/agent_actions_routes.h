#pragma once
// Agent actions beside the record itself: clone, YAML import, start and stop. Every status
// change is stored and pushed to live clients.
#include "agents/agents_repo.h"
#include "auth/keys.h"
#include "http/router.h"
#include "settings/settings_repo.h"
#include "system/activity_repo.h"
#include "system/dashboard.h"

namespace orvex {

struct AgentActionsDeps {
    store::AgentsRepo& agents;
    store::ActivityRepo& activity;
    system::Dashboard& dashboard;
    store::SettingsRepo& settings;
    const auth::Keys& keys;
};

void add_agent_actions_routes(http::Router& router, const AgentActionsDeps& deps);

} // namespace orvex
