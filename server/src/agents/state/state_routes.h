#pragma once
// Reading an agent's state: summary, range scan, filtered query and point lookup.
#include "agents/agents_repo.h"
#include "http/router.h"
#include "store/db.h"

namespace orvex {

struct StateRoutesDeps {
    store::Db& db;
    store::AgentsRepo& agents;
};

void add_agent_state_routes(http::Router& router, const StateRoutesDeps& deps);

} // namespace orvex
