#pragma once
// An agent as a file in the import format (see agent_yaml.h), and the file's name.
#include <string>

#include <nlohmann/json.hpp>

namespace orvex::agents {

std::string export_agent_yaml(const nlohmann::json& agent);
// "<name slug>-<first 8 of the id>.orvex-agent.yaml"; the slug is "agent" when the name has no
// letter or digit.
std::string export_file_name(const nlohmann::json& agent);

} // namespace orvex::agents
