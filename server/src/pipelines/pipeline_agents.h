#pragma once
// The agent boxes of a stored drawing are server agents: the canvas finds them by name ("Edit
// Agent", the "Your Agents" palette) and the pipeline lists them in `agentIds`.
#include <expected>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "agents/agents_repo.h"
#include "agents/revisions_repo.h"
#include "system/activity_repo.h"
#include "system/dashboard.h"

namespace orvex {

// Where a drawing's agent boxes are looked up and created, and who hears of new ones.
struct PipelineAgents {
    store::AgentsRepo& agents;
    store::ActivityRepo& activity;
    system::Dashboard& dashboard;
    agents::RevisionsRepo revisions; // a rename from a drawing is a change like any other
};

struct DrawingAgents {
    // The agents listed by hand (not through a box) first, then the drawing's, in node order.
    nlohmann::json agent_ids = nlohmann::json::array();
    // Node id → {"agentId", "created"}: which agent each box stands for.
    nlohmann::json bindings = nlohmann::json::object();
    // Agents a deploy made for boxes that are no longer drawn; they have been stopped.
    std::vector<std::string> released;
};

// Binds every agent box of `nodes` to a server agent: the one named by the node's `agentId`, else
// the agent whose id is the node's, else the one the box stood for at the last deploy
// (`previous` bindings, so a renamed box keeps its agent, which takes the new name), else one
// named like its label, else a new agent. `listed` are the pipeline's agent ids before; those
// the previous drawing held and the new one does not are dropped.
std::expected<DrawingAgents, std::string> bind_pipeline_agents(const PipelineAgents& deps,
                                                               const nlohmann::json& nodes,
                                                               const nlohmann::json& listed,
                                                               const nlohmann::json& previous,
                                                               const std::string& org_id);

} // namespace orvex
