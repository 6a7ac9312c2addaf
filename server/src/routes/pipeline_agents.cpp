/*
 * Makes sure each agent node of a pipeline graph has a stored agent and returns the merged list of
 * agent ids. Each node is matched to an existing agent by id, then by name. Unmatched nodes become
 * new agents built from the node's engine, topics and config. Listeners hear of the change once,
 * after the loop.
 */
#include "routes/pipeline_agents.h"

#include <algorithm>
#include <optional>

#include "routes/app.h"

namespace orvex {
namespace {

using nlohmann::json;

bool is_agent_node(const json& node) {
    // A node without a type counts as an agent; only source and sink nodes are excluded.
    const auto type = node.value("type", std::string{"agent"});
    return type != "source" && type != "sink";
}

std::string text_of(const json& obj, const char* key) {
    const auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string{};
}

std::string trimmed(std::string s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    // Strips spaces, tabs, CR and LF at both ends, so "  Billing \n" becomes "Billing"; all-blank
    // input gives an empty string.
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// The id of the agent this node stands for: the agent whose id is the node's, else one named
// like its label.
std::optional<std::string> existing_agent(const json& agents, const json& node, const std::string& label) {
    const auto id = text_of(node, "id");
    for (const auto& a : agents) {
        if (text_of(a, "id") == id) return id;
    }
    for (const auto& a : agents) {
        if (text_of(a, "name") == label) return text_of(a, "id");
    }
    return std::nullopt;
}

store::AgentInput agent_from_node(const json& node, const std::string& label) {
    store::AgentInput in;
    in.name = label;
    // Works on a copy of config, which is an empty object when the node has none or when it is not
    // an object.
    auto config = node.contains("config") && node["config"].is_object() ? node["config"] : json::object();
    auto engine = text_of(node, "engine");
    if (engine.empty()) engine = text_of(config, "engine");
    // The engine is read from the node first, then from config, and "stream" is stored as
    // "streaming"; an empty engine leaves the input's default in place.
    if (engine == "stream") engine = "streaming";
    if (!engine.empty()) in.engine_type = engine;
    in.input_topic = trimmed(text_of(config, "inputTopic"));
    in.output_topic = trimmed(text_of(config, "outputTopic"));
    // These keys already fill their own fields, so they are dropped from the stored config.
    for (const char* key : {"engine", "inputTopic", "outputTopic"}) config.erase(key);
    in.config = config;
    return in;
}

}  // namespace

std::expected<json, std::string> ensure_pipeline_agents(App& app, const json& nodes, const json& known_ids,
                                                        const std::string& org_id) {
    auto agents = app.agents.list();
    if (!agents) return std::unexpected("Could not read agents");
    auto ids = known_ids.is_array() ? known_ids : json::array();
    bool created = false;
    for (const auto& node : nodes) {
        if (!node.is_object() || !is_agent_node(node)) continue;
        const auto label = trimmed(text_of(node, "label"));
        // A node whose label is blank or longer than 200 characters is skipped without an error.
        if (label.empty() || label.size() > 200) continue;
        auto id = existing_agent(*agents, node, label);
        if (!id) {
            auto agent = app.agents.create(agent_from_node(node, label), org_id);
            if (!agent) return std::unexpected("Could not create the agent \"" + label + "\"");
            id = (*agent)["id"].get<std::string>();
            // Adding the new agent to the local list lets a later node with the same label match
            // it instead of creating a duplicate.
            agents->push_back(*agent);
            (void)app.activity.add(*id, label, "Agent created", "agent_created");
            created = true;
        }
        // Ids keep their first-seen order and are never repeated.
        if (std::find(ids.begin(), ids.end(), json(*id)) == ids.end()) ids.push_back(*id);
    }
    if (created) app.publish_agents_changed();
    return ids;
}

}  // namespace orvex
