#pragma once
// The agent file format, read through the server's YAML module (same size and depth bounds,
// line and column in parse errors):
//
//   orvexVersion: 1
//   kind: agent
//   metadata: {name, description}
//   spec: {engine, inputTopic, outputTopic, config}
#include <expected>
#include <string>
#include <string_view>

#include "agents/agents_repo.h"

namespace orvex::agents {

std::expected<store::AgentInput, std::string> read_agent_yaml(std::string_view text);

} // namespace orvex::agents
