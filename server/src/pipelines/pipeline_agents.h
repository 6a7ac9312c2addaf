#pragma once
// The agent boxes of a stored drawing are server agents: the canvas finds them by name ("Edit
// Agent", the "Your Agents" palette) and the pipeline lists them in `agentIds`.
#include <expected>
#include <string>

#include <nlohmann/json.hpp>

#include "agents/agents_repo.h"
#include "system/activity_repo.h"
#include "system/dashboard.h"

namespace orvex {

// Where a drawing's agent boxes are looked up and created, and who hears of new ones.
struct PipelineAgents {
    store::AgentsRepo& agents;
    store::ActivityRepo& activity;
    system::Dashboard& dashboard;
};

// Creates a server agent for every agent node that names no existing agent (by node id, else by
// label) and answers `known_ids` with the ids of the drawing's agents added, in node order.
std::expected<nlohmann::json, std::string> ensure_pipeline_agents(const PipelineAgents& deps,
                                                                  const nlohmann::json& nodes,
                                                                  const nlohmann::json& known_ids,
                                                                  const std::string& org_id);

}  // namespace orvex
