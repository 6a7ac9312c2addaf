/*
 * Binds each agent box of a pipeline drawing to an agent record: it creates agents for new boxes,
 * renames matched ones to the box label, and stops agents that this pipeline created earlier and
 * no longer draws. bind_pipeline_agents lists the agents once and hands them to a Binder, which
 * looks up, creates or renames per box and records whether anything changed. The previous bindings
 * (node id to {agentId, created}) decide which agents are reused and which are released. A
 * dashboard notice goes out only after a change.
 */
#include "pipelines/pipeline_agents.h"

#include <algorithm>
#include <optional>
#include <set>

#include "util/json_body.h"

namespace orvex {
namespace {

using nlohmann::json;

bool is_agent_node(const json& node) {
    // A node without a type counts as an agent; only sources and sinks are excluded.
    const auto type = node.value("type", std::string{"agent"});
    return type != "source" && type != "sink";
}

const json* agent_by(const json& agents, const char* key, const std::string& value) {
    // An empty value never matches, so a blank id or label finds no agent.
    if (value.empty()) return nullptr;
    for (const auto& a : agents) {
        if (str_member(a, key) == value) return &a;
    }
    return nullptr;
}

// The agent a box stands for, in the order of the header; nullptr when none.
const json* bound_agent(const json& agents, const json& node, const json& before,
                        const std::string& label) {
    // The lookup order is the node's agentId, then the node's own id, then the previous binding's
    // agentId, and last an agent whose name equals the label. A box whose agentId is stale still
    // binds through its earlier binding.
    for (const auto& id :
         {str_member(node, "agentId"), str_member(node, "id"), str_member(before, "agentId")}) {
        if (const auto* a = agent_by(agents, "id", id)) return a;
    }
    return agent_by(agents, "name", label);
}

store::AgentInput agent_from_node(const json& node, const std::string& label) {
    store::AgentInput in;
    in.name = label;
    auto config =
        node.contains("config") && node["config"].is_object() ? node["config"] : json::object();
    auto engine = str_member(node, "engine");
    if (engine.empty()) engine = str_member(config, "engine");
    // "stream" is stored as "streaming". An empty engine leaves the AgentInput default.
    if (engine == "stream") engine = "streaming";
    if (!engine.empty()) in.engine_type = engine;
    in.input_topic = trimmed(str_member(config, "inputTopic"));
    in.output_topic = trimmed(str_member(config, "outputTopic"));
    // Engine and topics move to their own fields, so they are not duplicated in config. The topics
    // are trimmed.
    for (const char* key : {"engine", "inputTopic", "outputTopic"})
        config.erase(key);
    in.config = config;
    return in;
}

// The agent as it is, under a new name.
store::AgentInput renamed(const json& agent, const std::string& name) {
    store::AgentInput in;
    in.name = name;
    in.description = str_member(agent, "description");
    // A missing engineType keeps the AgentInput default.
    in.engine_type = str_member(agent, "engineType", in.engine_type);
    in.input_topic = str_member(agent, "inputTopic");
    in.output_topic = str_member(agent, "outputTopic");
    in.config = agent.value("config", json::object());
    return in;
}

void push_unique(json& ids, const std::string& id) {
    // Appends only ids not yet present, keeping the order of first appearance.
    if (std::find(ids.begin(), ids.end(), json(id)) == ids.end()) ids.push_back(id);
}

class Binder {
public:
    Binder(const PipelineAgents& deps, json agents, const std::string& org_id)
        : deps_(deps), agents_(std::move(agents)), org_id_(org_id) {}

    // The agent id for one box, creating or renaming the agent as needed.
    std::expected<json, std::string> bind(const json& node, const json& before,
                                          const std::string& label) {
        if (const auto* a = bound_agent(agents_, node, before, label)) {
            const auto id = str_member(*a, "id");
            // An agent is created only when this box's previous binding points to the same agent
            // and was itself marked created. An agent found by name alone is never marked, so it
            // is never stopped later.
            const bool created =
                str_member(before, "agentId") == id && before.value("created", false);
            if (str_member(*a, "name") != label) {
                const auto next = renamed(*a, label);
                auto revisions = deps_.revisions; // a handle on the database
                // The rename goes through revisions.change with the old and new agent and the
                // update as its callback. Any failure aborts the whole binding.
                auto done = revisions.change(*a, next, "Renamed in a pipeline",
                                             [&] { return deps_.agents.update(id, next); });
                if (!done) return std::unexpected("Could not rename the agent \"" + label + "\"");
                changed_ = true;
            }
            return json{{"agentId", id}, {"created", created}};
        }
        auto agent = deps_.agents.create(agent_from_node(node, label), org_id_);
        if (!agent) return std::unexpected("Could not create the agent \"" + label + "\"");
        const auto id = (*agent)["id"].get<std::string>();
        // Appending the new agent lets a later box with the same label bind to it instead of
        // creating a second agent.
        agents_.push_back(*agent);
        (void)deps_.activity.add(id, label, "Agent created", "agent_created");
        changed_ = true;
        return json{{"agentId", id}, {"created", true}};
    }

    void stop(const std::string& id) {
        auto stopped = deps_.agents.set_status(id, "stopped");
        // Only a status change the store reports counts as a change.
        if (stopped && *stopped) changed_ = true;
    }
    bool changed() const { return changed_; }

private:
    const PipelineAgents& deps_;
    json agents_;
    const std::string& org_id_;
    bool changed_ = false;
};

std::set<std::string> bound_ids(const json& bindings) {
    std::set<std::string> ids;
    for (const auto& [_, b] : bindings.items())
        ids.insert(str_member(b, "agentId"));
    return ids;
}

} // namespace

std::expected<DrawingAgents, std::string>
bind_pipeline_agents(const PipelineAgents& deps, const json& nodes, const json& listed,
                     const json& previous, const std::string& org_id) {
    auto agents = deps.agents.list();
    if (!agents) return std::unexpected("Could not read agents");
    const auto before = previous.is_object() ? previous : json::object();
    Binder binder(deps, std::move(*agents), org_id);
    DrawingAgents out;
    json drawn = json::array();
    for (const auto& node : nodes) {
        if (!node.is_object() || !is_agent_node(node)) continue;
        const auto label = trimmed(str_member(node, "label"));
        // Boxes with a blank label or one over 200 characters are skipped entirely. An agent
        // created earlier for such a box is then stopped below.
        if (label.empty() || label.size() > 200) continue;
        const auto node_id = str_member(node, "id");
        auto binding = binder.bind(node, before.value(node_id, json::object()), label);
        if (!binding) return std::unexpected(binding.error());
        // A box without an id still binds and counts as drawn, but it leaves no binding, so its
        // created flag is not carried into the next call.
        if (!node_id.empty()) out.bindings[node_id] = *binding;
        push_unique(drawn, (*binding)["agentId"].get<std::string>());
    }
    // Listed ids that an earlier drawing bound are dropped, so removing a box removes its agent
    // from the list unless the box is drawn again. Other listed ids come first, then the drawn
    // ones.
    const auto was_drawn = bound_ids(before);
    for (const auto& id : listed.is_array() ? listed : json::array()) {
        if (id.is_string() && !was_drawn.contains(id.get<std::string>()))
            push_unique(out.agent_ids, id.get<std::string>());
    }
    for (const auto& id : drawn)
        push_unique(out.agent_ids, id.get<std::string>());
    // Only agents this pipeline created and no longer draws are stopped and reported as released;
    // agents that were merely matched keep running.
    for (const auto& [_, b] : before.items()) {
        const auto id = str_member(b, "agentId");
        if (!b.value("created", false) ||
            std::find(drawn.begin(), drawn.end(), json(id)) != drawn.end())
            continue;
        binder.stop(id);
        out.released.push_back(id);
    }
    if (binder.changed()) deps.dashboard.publish_agents_changed();
    return out;
}

} // namespace orvex
