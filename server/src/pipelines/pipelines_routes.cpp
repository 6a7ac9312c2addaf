// Pipelines: the document, its lifecycle (deploy, stop), saved versions, live metrics and the
// graph the monitor joins with agents. Lifecycle changes are pushed to live clients as metrics.
#include <memory>

#include "app/app.h"
#include "pipelines/pipeline_agents.h"
#include "pipelines/pipelines_repo.h"
#include "util/json_body.h"
#include "util/time.h"

namespace orvex {
namespace {

using http::Access;
using http::Request;
using http::Response;
using nlohmann::json;
using Repo = std::shared_ptr<store::PipelinesRepo>;

// Deploying and stopping last this long before they settle.
constexpr std::int64_t kSettleMs = 300;

std::expected<std::optional<json>, std::string> array_member(const json& body, const char* key,
                                                             bool strings_only) {
    if (!body.contains(key)) return std::optional<json>{};
    const auto& v = body[key];
    if (!v.is_array()) return std::unexpected(std::string(key) + " must be an array");
    for (const auto& item : v) {
        if (strings_only ? !item.is_string() : !item.is_object()) {
            return std::unexpected(std::string(key) + (strings_only ? " must hold texts" : " must hold objects"));
        }
    }
    return std::optional<json>{v};
}

std::expected<store::PipelineInput, std::string> read_input(const json& body, bool creating) {
    store::PipelineInput in;
    if (body.contains("name") || creating) {
        const auto name = str_member(body, "name");
        if (name.find_first_not_of(" \t") == std::string::npos || name.size() > 200) {
            return std::unexpected("Pipeline name must be 1 to 200 characters");
        }
        in.name = name;
    }
    if (body.contains("description")) in.description = str_member(body, "description");
    in.note = str_member(body, "versionNote", str_member(body, "note"));
    const std::pair<const char*, std::optional<json>*> arrays[] = {
        {"nodes", &in.nodes}, {"edges", &in.edges}, {"agentIds", &in.agent_ids}, {"topics", &in.topics}};
    for (const auto& [key, slot] : arrays) {
        const bool strings = std::string_view(key) == "agentIds" || std::string_view(key) == "topics";
        auto v = array_member(body, key, strings);
        if (!v) return std::unexpected(v.error());
        *slot = *v;
    }
    return in;
}

// Adds the agent records the detail page lists.
json with_agents(App& app, json p) {
    auto agents = json::array();
    for (const auto& id : p.value("agentIds", json::array())) {
        auto a = app.agents.get(id.get<std::string>());
        if (a && *a) {
            agents.push_back({{"id", (**a)["id"]}, {"name", (**a)["name"]},
                              {"engineType", (**a)["engineType"]}, {"status", (**a)["status"]}});
        }
    }
    p["agents"] = agents;
    return p;
}

// The metrics of a pipeline, as the poll answers them and the live channel pushes them.
json metrics_of(const json& p) {
    const bool running = p.value("lifecycleState", "") == "running";
    auto edges = json::object();
    for (const auto& e : p.value("edges", json::array())) {
        const auto id = e.value("id", e.value("source", std::string{"?"}) + "->" + e.value("target", std::string{"?"}));
        edges[id] = {{"eventRate", 0}, {"status", "idle"}, {"lastEventAt", nullptr}};
    }
    auto nodes = json::object();
    for (const auto& n : p.value("nodes", json::array())) {
        if (!n.contains("id") || !n["id"].is_string()) continue;
        nodes[n["id"].get<std::string>()] = {{"pvscStatus", nullptr}, {"eventRate", 0},
                                             {"status", running ? "running" : "stopped"},
                                             {"errorMessage", p["lastFailureReason"]}};
    }
    return {{"edges", edges}, {"nodes", nodes}};
}

void publish_metrics(App& app, const json& p) {
    auto m = metrics_of(p);
    app.bus.publish("events", {{"pipelineId", p["id"]}, {"edgeMetrics", m["edges"]}, {"nodeMetrics", m["nodes"]}});
}

Response list(App& app, Repo& repo, const Request& req) {
    auto all = repo->list();
    if (!all) return Response::error(500, "Could not read pipelines");
    const auto agent = req.query_value("agentId");
    auto out = json::array();
    for (auto& p : *all) {
        const auto ids = p.value("agentIds", json::array());
        if (agent.empty() || std::find(ids.begin(), ids.end(), json(agent)) != ids.end()) {
            out.push_back(with_agents(app, p));
        }
    }
    return Response::json(200, {{"pipelines", out}});
}

Response create(App& app, Repo& repo, const Request& req) {
    auto body = parse_json_object(req.body);
    if (!body) return Response::error(400, body.error());
    auto in = read_input(*body, true);
    if (!in) return Response::error(400, in.error());
    if (in->nodes) {
        auto ids = ensure_pipeline_agents(app, *in->nodes, in->agent_ids.value_or(json::array()), req.user->org_id);
        if (!ids) return Response::error(500, ids.error());
        in->agent_ids = *ids;
    }
    auto p = repo->create(*in, req.user->org_id, req.user->username);
    if (!p) return Response::error(500, "Could not create the pipeline");
    const auto id = (*p)["id"].get<std::string>();
    // A drawing with nodes is deployed at once; a bare name stays a draft to be drawn later.
    auto answer = *p;
    if (in->nodes && !in->nodes->empty()) {
        auto change = repo->deploy(id, std::nullopt);
        if (!change) return Response::error(500, "Could not deploy the pipeline");
        if (!*change) return Response::error(change->error().status, change->error().message);
        publish_metrics(app, **change);
        answer = **change;
    }
    answer = with_agents(app, answer);
    answer["pipelineId"] = id;
    return Response::json(201, answer);
}

Response get(App& app, Repo& repo, const Request& req) {
    auto p = repo->get(req.params.at("id"));
    if (!p) return Response::error(500, "Could not read the pipeline");
    if (!*p) return Response::error(404, "Pipeline not found");
    return Response::json(200, with_agents(app, **p));
}

Response answer_change(App& app, const store::Result<store::Change>& change);

// A graph sent with an update is the canvas's deploy over a stored pipeline: it is refused while
// the pipeline is between states, and its agent boxes become server agents.
std::expected<void, Response> prepare_graph(App& app, Repo& repo, const Request& req, store::PipelineInput& in) {
    auto current = repo->get(req.params.at("id"));
    if (!current) return std::unexpected(Response::error(500, "Could not read the pipeline"));
    if (!*current) return std::unexpected(Response::error(404, "Pipeline not found"));
    const auto state = (**current).value("lifecycleState", "");
    if (state == "deploying" || state == "stopping") {
        return std::unexpected(Response::error(409, "The pipeline is " + state + "; wait until it settles"));
    }
    if (!in.nodes) return {};
    const auto known = in.agent_ids.value_or((**current).value("agentIds", json::array()));
    auto ids = ensure_pipeline_agents(app, *in.nodes, known, req.user->org_id);
    if (!ids) return std::unexpected(Response::error(500, ids.error()));
    in.agent_ids = *ids;
    return {};
}

Response update(App& app, Repo& repo, const Request& req) {
    auto body = parse_json_object(req.body);
    if (!body) return Response::error(400, body.error());
    auto in = read_input(*body, false);
    if (!in) return Response::error(400, in.error());
    const bool deploying = in->nodes || in->edges;
    if (deploying) {
        if (auto ready = prepare_graph(app, repo, req, *in); !ready) return ready.error();
    }
    auto p = repo->update(req.params.at("id"), *in, req.user->username);
    if (!p) return Response::error(500, "Could not update the pipeline");
    if (!*p) return Response::error(404, "Pipeline not found");
    // The version just recorded replaces whatever ran, or starts a draft or stopped pipeline.
    if (deploying) return answer_change(app, repo->deploy(req.params.at("id"), std::nullopt));
    return Response::json(200, with_agents(app, **p));
}

Response remove(Repo& repo, const Request& req) {
    auto removed = repo->remove(req.params.at("id"));
    if (!removed) return Response::error(500, "Could not delete the pipeline");
    if (!*removed) return Response::error(404, "Pipeline not found");
    return Response::no_content();
}

Response answer_change(App& app, const store::Result<store::Change>& change) {
    if (!change) return Response::error(500, "Could not change the pipeline's state");
    if (!*change) return Response::error(change->error().status, change->error().message);
    publish_metrics(app, **change);
    return Response::json(200, with_agents(app, **change));
}

std::optional<std::int64_t> version_param(const Request& req) {
    const auto& text = req.params.at("version");
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return std::stoll(text);
}

Response versions(Repo& repo, const Request& req) {
    auto v = repo->versions(req.params.at("id"));
    if (!v) return Response::error(500, "Could not read versions");
    if (!*v) return Response::error(404, "Pipeline not found");
    return Response::json(200, **v);
}

Response version(Repo& repo, const Request& req) {
    auto n = version_param(req);
    if (!n) return Response::error(400, "Version must be a positive whole number");
    auto v = repo->version(req.params.at("id"), *n);
    if (!v) return Response::error(500, "Could not read the version");
    if (!*v) return Response::error(404, "Version not found");
    return Response::json(200, **v);
}

Response metrics(Repo& repo, const Request& req) {
    auto p = repo->get(req.params.at("id"));
    if (!p) return Response::error(500, "Could not read the pipeline");
    if (!*p) return Response::error(404, "Pipeline not found");
    return Response::json(200, metrics_of(**p));
}

// Nodes of every stored graph, for the monitor's source/sink classification.
Response graph(Repo& repo) {
    auto all = repo->list();
    if (!all) return Response::error(500, "Could not read pipelines");
    auto nodes = json::array();
    auto edges = json::array();
    for (const auto& p : *all) {
        for (const auto& n : p["nodes"]) {
            if (n.contains("id") && n["id"].is_string()) nodes.push_back({{"id", n["id"]}, {"type", n.value("type", "agent")}});
        }
        // The canvas falls back to these edges for a pipeline stored without nodes.
        for (const auto& e : p["edges"]) {
            if (!e.is_object() || !e.contains("source") || !e.contains("target")) continue;
            edges.push_back({{"source", e["source"]}, {"target", e["target"]}, {"topic", e.value("topic", json())}});
        }
    }
    return Response::json(200, {{"nodes", nodes}, {"edges", edges}});
}

}  // namespace

void add_pipelines_routes(App& app) {
    auto repo = std::make_shared<store::PipelinesRepo>(*app.db, [] { return now_ms(); }, kSettleMs);
    auto& r = app.router;
    const std::string base = "/api/orvex/pipelines";
    r.add("GET", base, Access::User, [&app, repo](Request& q) mutable { return list(app, repo, q); });
    r.add("POST", base, Access::User, [&app, repo](Request& q) mutable { return create(app, repo, q); });
    r.add("GET", base + "/{id}", Access::User, [&app, repo](Request& q) mutable { return get(app, repo, q); });
    r.add("PUT", base + "/{id}", Access::User, [&app, repo](Request& q) mutable { return update(app, repo, q); });
    r.add("DELETE", base + "/{id}", Access::User, [repo](Request& q) mutable { return remove(repo, q); });
    r.add("POST", base + "/{id}/deploy", Access::User, [&app, repo](Request& q) {
        return answer_change(app, repo->deploy(q.params.at("id"), std::nullopt));
    });
    r.add("POST", base + "/{id}/stop", Access::User,
          [&app, repo](Request& q) { return answer_change(app, repo->stop(q.params.at("id"))); });
    r.add("GET", base + "/{id}/metrics", Access::User, [repo](Request& q) mutable { return metrics(repo, q); });
    r.add("GET", base + "/{id}/versions", Access::User, [repo](Request& q) mutable { return versions(repo, q); });
    r.add("GET", base + "/{id}/versions/{version}", Access::User,
          [repo](Request& q) mutable { return version(repo, q); });
    r.add("POST", base + "/{id}/versions/{version}/deploy", Access::User, [&app, repo](Request& q) {
        auto n = version_param(q);
        if (!n) return Response::error(400, "Version must be a positive whole number");
        return answer_change(app, repo->deploy(q.params.at("id"), *n));
    });
    r.add("GET", "/api/orvex/graph", Access::User, [repo](Request&) mutable { return graph(repo); });
}

}  // namespace orvex
