#include "pipelines/pipeline_agents.h"

#include <algorithm>
#include <optional>

#include "util/json_body.h"

namespace orvex {
namespace {

using nlohmann::json;

bool is_agent_node(const json& node) {
    const auto type = node.value("type", std::string{"agent"});
    return type != "source" && type != "sink";
}

// The id of the agent this node stands for: the agent whose id is the node's, else one named
// like its label.
std::optional<std::string> existing_agent(const json& agents, const json& node, const std::string& label) {
    const auto id = str_member(node, "id");
    for (const auto& a : agents) {
        if (str_member(a, "id") == id) return id;
    }
    for (const auto& a : agents) {
        if (str_member(a, "name") == label) return str_member(a, "id");
    }
    return std::nullopt;
}

store::AgentInput agent_from_node(const json& node, const std::string& label) {
    store::AgentInput in;
    in.name = label;
    auto config = node.contains("config") && node["config"].is_object() ? node["config"] : json::object();
    auto engine = str_member(node, "engine");
    if (engine.empty()) engine = str_member(config, "engine");
    if (engine == "stream") engine = "streaming";
    if (!engine.empty()) in.engine_type = engine;
    in.input_topic = trimmed(str_member(config, "inputTopic"));
    in.output_topic = trimmed(str_member(config, "outputTopic"));
    for (const char* key : {"engine", "inputTopic", "outputTopic"}) config.erase(key);
    in.config = config;
    return in;
}

}  // namespace

std::expected<json, std::string> ensure_pipeline_agents(const PipelineAgents& deps, const json& nodes, const json& known_ids,
                                                        const std::string& org_id) {
    auto agents = deps.agents.list();
    if (!agents) return std::unexpected("Could not read agents");
    auto ids = known_ids.is_array() ? known_ids : json::array();
    bool created = false;
    for (const auto& node : nodes) {
        if (!node.is_object() || !is_agent_node(node)) continue;
        const auto label = trimmed(str_member(node, "label"));
        if (label.empty() || label.size() > 200) continue;
        auto id = existing_agent(*agents, node, label);
        if (!id) {
            auto agent = deps.agents.create(agent_from_node(node, label), org_id);
            if (!agent) return std::unexpected("Could not create the agent \"" + label + "\"");
            id = (*agent)["id"].get<std::string>();
            agents->push_back(*agent);
            (void)deps.activity.add(*id, label, "Agent created", "agent_created");
            created = true;
        }
        if (std::find(ids.begin(), ids.end(), json(*id)) == ids.end()) ids.push_back(*id);
    }
    if (created) deps.dashboard.publish_agents_changed();
    return ids;
}

}  // namespace orvex
