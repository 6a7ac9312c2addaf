#pragma once
// The agent detail page's server side: revisions and restore, 24-hour metrics, the dry-run
// tester, YAML export, the rule review, and the webhook topics of running pipelines.
#include "agents/agents_repo.h"
#include "agents/revisions_repo.h"
#include "agents/runtime/runtime.h"
#include "audit/audit_repo.h"
#include "auth/keys.h"
#include "http/router.h"
#include "pipelines/pipelines_repo.h"
#include "settings/settings_repo.h"
#include "store/db.h"
#include "system/activity_repo.h"
#include "system/dashboard.h"

namespace orvex {

struct AgentDetailDeps {
    store::Db& db;
    store::AgentsRepo& agents;
    store::ActivityRepo& activity;
    system::Dashboard& dashboard;
    agents::AgentRuntime& runtime;
    store::SettingsRepo& settings;
    const auth::Keys& keys;
    store::PipelinesRepo& pipelines;
    audit::AuditRepo audit_log;
};

void add_agent_detail_routes(http::Router& router, const AgentDetailDeps& deps);

} // namespace orvex
