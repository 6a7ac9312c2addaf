#pragma once
// Agents: list, create, read, update, delete. Every change is pushed to live clients.
#include "agents/agents_repo.h"
#include "http/router.h"
#include "system/activity_repo.h"
#include "system/dashboard.h"

namespace orvex {

void add_agents_routes(http::Router& router, store::AgentsRepo& agents,
                       store::ActivityRepo& activity, system::Dashboard& dashboard);

} // namespace orvex
