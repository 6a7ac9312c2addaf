#pragma once
// The runner of each engine, built when an agent starts. A refusal (rules or operators this
// server cannot run, an agent reading its own output, a provider or tool server that does not
// answer) is the message the agent's "error" status carries.
#include <expected>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "agents/runtime/runner.h"
#include "auth/keys.h"
#include "settings/settings_repo.h"

namespace orvex::agents {

Built make_rule_runner(RunnerContext& ctx, const AgentTopics& topics, const nlohmann::json& config);
Built make_stream_runner(RunnerContext& ctx, const AgentTopics& topics,
                         const nlohmann::json& config);
Built make_llm_runner(RunnerContext& ctx, const AgentTopics& topics, const nlohmann::json& config,
                      store::SettingsRepo& settings, const auth::Keys& keys);
Built make_mcp_runner(RunnerContext& ctx, const AgentTopics& topics, const nlohmann::json& config,
                      const auth::Keys& keys);

// The refusal for an agent whose output would come back as its own input.
std::string reads_own_output(const AgentTopics& topics);

} // namespace orvex::agents
