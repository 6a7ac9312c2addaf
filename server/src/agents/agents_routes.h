#pragma once
// Agents: list, create, read, update, delete. Every change is pushed to live clients and audited;
// an update is stored as a revision in the same transaction.
#include "agents/agents_repo.h"
#include "agents/revisions_repo.h"
#include "audit/audit_repo.h"
#include "http/router.h"
#include "system/activity_repo.h"
#include "system/dashboard.h"

namespace orvex {

void add_agents_routes(http::Router& router, store::AgentsRepo& agents,
                       store::ActivityRepo& activity, system::Dashboard& dashboard,
                       agents::RevisionsRepo revisions, audit::AuditRepo audit_log);

} // namespace orvex
