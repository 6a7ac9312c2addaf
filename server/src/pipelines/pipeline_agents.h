#pragma once
// The agent boxes of a stored drawing are server agents: the canvas finds them by name ("Edit
// Agent", the "Your Agents" palette) and the pipeline lists them in `agentIds`.
#include <expected>
#include <string>

#include <nlohmann/json.hpp>

namespace orvex {

class App;

// Creates a server agent for every agent node that names no existing agent (by node id, else by
// label) and answers `known_ids` with the ids of the drawing's agents added, in node order.
std::expected<nlohmann::json, std::string> ensure_pipeline_agents(App& app, const nlohmann::json& nodes,
                                                                  const nlohmann::json& known_ids,
                                                                  const std::string& org_id);

}  // namespace orvex
