#pragma once
// What create, update, clone and import accept as an agent: a known engine and a configuration
// whose rules and operator chain have the shapes the engines read.
#include <expected>
#include <string>

#include "agents/agents_repo.h"

namespace orvex::agents {

// The engines the console offers; "stream" is the older name of "streaming".
bool known_engine(const std::string& engine);

// A reason worded for the user, or nothing when the agent may be stored.
std::expected<void, std::string> check_agent(const store::AgentInput& in);

} // namespace orvex::agents
