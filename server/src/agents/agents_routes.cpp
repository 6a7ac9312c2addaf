// Agents: list, create, read, update, delete. Every change is pushed to live clients.
#include "app/app.h"
#include "util/json_body.h"

namespace orvex {
namespace {

using http::Access;
using http::Request;
using http::Response;
using nlohmann::json;

std::expected<store::AgentInput, std::string> read_input(const json& body) {
    store::AgentInput in;
    in.name = str_member(body, "name");
    if (in.name.find_first_not_of(" \t") == std::string::npos || in.name.size() > 200) {
        return std::unexpected("Agent name must be 1 to 200 characters");
    }
    in.description = str_member(body, "description");
    in.engine_type = str_member(body, "engineType", "rule-based");
    if (in.engine_type.empty()) in.engine_type = "rule-based";
    in.input_topic = str_member(body, "inputTopic");
    in.output_topic = str_member(body, "outputTopic");
    if (body.contains("config")) {
        if (!body["config"].is_object()) return std::unexpected("config must be an object");
        in.config = body["config"];
    }
    return in;
}

Response list(App& app) {
    auto agents = app.agents.list();
    if (!agents) return Response::error(500, "Could not read agents");
    return Response::json(200, *agents);
}

Response create(App& app, const Request& req) {
    auto body = parse_json_object(req.body);
    if (!body) return Response::error(400, body.error());
    auto in = read_input(*body);
    if (!in) return Response::error(400, in.error());
    auto agent = app.agents.create(*in, req.user->org_id);
    if (!agent) return Response::error(500, "Could not create the agent");
    (void)app.activity.add((*agent)["id"], in->name, "Agent created", "agent_created");
    app.publish_agents_changed();
    return Response::json(201, *agent);
}

Response get(App& app, const Request& req) {
    auto agent = app.agents.get(req.params.at("id"));
    if (!agent) return Response::error(500, "Could not read the agent");
    if (!*agent) return Response::error(404, "Agent not found");
    return Response::json(200, **agent);
}

Response update(App& app, const Request& req) {
    auto body = parse_json_object(req.body);
    if (!body) return Response::error(400, body.error());
    auto in = read_input(*body);
    if (!in) return Response::error(400, in.error());
    auto agent = app.agents.update(req.params.at("id"), *in);
    if (!agent) return Response::error(500, "Could not update the agent");
    if (!*agent) return Response::error(404, "Agent not found");
    (void)app.activity.add(req.params.at("id"), in->name, "Agent updated", "agent_updated");
    app.publish_agents_changed();
    return Response::json(200, **agent);
}

Response remove(App& app, const Request& req) {
    const auto& id = req.params.at("id");
    auto agent = app.agents.get(id);
    auto removed = app.agents.remove(id);
    if (!removed) return Response::error(500, "Could not delete the agent");
    if (!*removed) return Response::error(404, "Agent not found");
    const auto name = agent && *agent ? (**agent).value("name", "") : std::string{};
    (void)app.activity.add(id, name, "Agent deleted", "agent_deleted");
    app.publish_agents_changed();
    return Response::no_content();
}

}  // namespace

void add_agents_routes(App& app) {
    auto& r = app.router;
    r.add("GET", "/api/orvex/agents", Access::User, [&app](Request&) { return list(app); });
    r.add("POST", "/api/orvex/agents", Access::User, [&app](Request& q) { return create(app, q); });
    r.add("GET", "/api/orvex/agents/{id}", Access::User, [&app](Request& q) { return get(app, q); });
    r.add("PUT", "/api/orvex/agents/{id}", Access::User, [&app](Request& q) { return update(app, q); });
    r.add("DELETE", "/api/orvex/agents/{id}", Access::User,
          [&app](Request& q) { return remove(app, q); });
}

}  // namespace orvex
