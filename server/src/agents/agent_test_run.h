#pragma once
// The dry run behind the agent detail page's tester: one payload through the agent's engine,
// publishing nothing and changing no stored state. Rule and streaming agents compute here (a
// window reads the agent's stored windows and reports the state it would write); LLM agents ask
// the configured provider; MCP agents report the tool call they would make without making it.
#include <cstdint>

#include <nlohmann/json.hpp>

#include "auth/keys.h"
#include "settings/settings_repo.h"
#include "store/db.h"

namespace orvex::agents {

struct TestRunDeps {
    store::Db& db;
    store::SettingsRepo& settings;
    const auth::Keys& keys;
};

// {durationMs, usedRunningEngine, actions, toolCalls, reasoning?, error?} for the stored agent
// record and the event value.
nlohmann::json dry_run(const TestRunDeps& deps, const nlohmann::json& agent,
                       const nlohmann::json& value, std::int64_t now_ms);

} // namespace orvex::agents
