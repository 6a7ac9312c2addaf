/*
 * Serves the pipeline REST routes: listing, creating, reading, updating and deleting pipelines,
 * plus deploy, stop, saved versions, metrics and a graph of every stored pipeline. A write goes
 * through read_input, then with_draft_secrets, then binding of the drawing's agent boxes, then the
 * store, and ends with a deploy whose result is pushed to the event bus as metrics. Every answer
 * that returns a pipeline passes through with_agents, so clients always get the `agents`
 * summaries. The repositories and bus are reached through references in PipelinesDeps, so every
 * route lambda shares them.
 */
#include "pipelines/pipelines_routes.h"

#include <algorithm>

#include "http/answers.h"
#include "pipelines/graph_check.h"
#include "util/json_body.h"

namespace orvex {
namespace {

using http::Access;
using http::Request;
using http::Response;
using nlohmann::json;
using Deps = PipelinesDeps;

// Has three outcomes: the key is absent (an empty optional, so the stored field is left as it is),
// the value is wrong (an error that names the key), or the array is copied. An empty array is
// accepted. For example, {"topics": ["a", 1]} with strings_only fails with "topics must hold
// texts".
std::expected<std::optional<json>, std::string> array_member(const json& body, const char* key,
                                                             bool strings_only) {
    if (!body.contains(key)) return std::optional<json>{};
    const auto& v = body[key];
    if (!v.is_array()) return std::unexpected(std::string(key) + " must be an array");
    for (const auto& item : v) {
        if (strings_only ? !item.is_string() : !item.is_object()) {
            return std::unexpected(std::string(key) +
                                   (strings_only ? " must hold texts" : " must hold objects"));
        }
    }
    return std::optional<json>{v};
}

// Builds the store input from a request body; `creating` makes the name required, while an update
// only checks a name it was actually sent.
std::expected<store::PipelineInput, std::string> read_input(const json& body, bool creating) {
    store::PipelineInput in;
    if (body.contains("name") || creating) {
        const auto name = str_member(body, "name");
        // A name that is empty, or only spaces and tabs, is refused, and so is one longer than 200
        // bytes; " x " passes and is stored untrimmed.
        if (name.find_first_not_of(" \t") == std::string::npos || name.size() > 200) {
            return std::unexpected("Pipeline name must be 1 to 200 characters");
        }
        in.name = name;
    }
    if (body.contains("description")) in.description = str_member(body, "description");
    // The version note is read from versionNote, and the value of note is passed in as the
    // fallback.
    in.note = str_member(body, "versionNote", str_member(body, "note"));
    // Each entry pairs a body key with the optional it fills; nodes and edges must hold objects,
    // while agentIds and topics must hold texts.
    const std::pair<const char*, std::optional<json>*> arrays[] = {{"nodes", &in.nodes},
                                                                   {"edges", &in.edges},
                                                                   {"agentIds", &in.agent_ids},
                                                                   {"topics", &in.topics}};
    for (const auto& [key, slot] : arrays) {
        const bool strings =
            std::string_view(key) == "agentIds" || std::string_view(key) == "topics";
        auto v = array_member(body, key, strings);
        // The first bad array stops the read, so later keys are not checked.
        if (!v) return std::unexpected(v.error());
        *slot = *v;
    }
    return in;
}

// Adds the agent records the detail page lists.
json with_agents(const Deps& d, json p) {
    // An id whose lookup fails or finds no record is dropped, so `agents` can be shorter than
    // agentIds.
    auto agents = json::array();
    for (const auto& id : p.value("agentIds", json::array())) {
        auto a = d.agents.agents.get(id.get<std::string>());
        if (a && *a) {
            agents.push_back({{"id", (**a)["id"]},
                              {"name", (**a)["name"]},
                              {"engineType", (**a)["engineType"]},
                              {"status", (**a)["status"]}});
        }
    }
    p["agents"] = agents;
    return p;
}

// The node a failed pipeline fails at, with the reason; the pipeline's own reason is separate.
std::optional<pipelines::GraphProblem> node_failure(const json& p) {
    // Only failed pipelines are checked; the graph check is run again over the stored nodes and
    // edges to find where the failure is.
    if (p.value("lifecycleState", "") != "failed") return std::nullopt;
    auto problem = pipelines::graph_problem({{"nodes", p["nodes"]}, {"edges", p["edges"]}});
    // A problem that is not pinned to a node is not reported here.
    if (!problem || !problem->node_id) return std::nullopt;
    return problem;
}

// The id the canvas gives a stored edge: its own, else the one it makes when it loads the
// drawing (the deploy sends edges without ids), from the ends and the place among the edges.
std::string edge_id(const json& e, std::size_t index) {
    // For example, an edge without an id from "a" to "b" that is the third object edge gets
    // "edge-a-b-2".
    if (auto own = str_member(e, "id"); !own.empty()) return own;
    return "edge-" + str_member(e, "source") + "-" + str_member(e, "target") + "-" +
           std::to_string(index);
}

// The metrics of a pipeline, as the poll answers them and the live channel pushes them.
json metrics_of(const json& p) {
    // Rates are always 0 and edges are always "idle"; only the node status varies. On a running
    // pipeline every node is "running". On a failed one whose graph problem is at node b, b is
    // "error" with the reason and the other nodes are "stopped".
    const bool running = p.value("lifecycleState", "") == "running";
    auto edges = json::object();
    std::size_t index = 0;
    for (const auto& e : p.value("edges", json::array())) {
        // The index only advances for object entries, so skipped entries do not shift the ids that
        // later edges get.
        if (!e.is_object()) continue;
        edges[edge_id(e, index++)] = {
            {"eventRate", 0}, {"status", "idle"}, {"lastEventAt", nullptr}};
    }
    const auto failure = node_failure(p);
    auto nodes = json::object();
    for (const auto& n : p.value("nodes", json::array())) {
        // Nodes are keyed by id, so a node without a text id cannot be reported.
        if (!n.contains("id") || !n["id"].is_string()) continue;
        const auto id = n["id"].get<std::string>();
        const bool failed_here = failure && failure->node_id == id;
        nodes[id] = {{"pvscStatus", nullptr},
                     {"eventRate", 0},
                     {"status", failed_here ? "error"
                                : running   ? "running"
                                            : "stopped"},
                     {"errorMessage", failed_here ? json(failure->reason) : json()}};
    }
    return {{"edges", edges}, {"nodes", nodes}};
}

void publish_metrics(const Deps& d, const json& p) {
    // The push carries the same data as the metrics poll, but under edgeMetrics and nodeMetrics,
    // tagged with the pipeline id.
    auto m = metrics_of(p);
    d.bus.publish(
        "events",
        {{"pipelineId", p["id"]}, {"edgeMetrics", m["edges"]}, {"nodeMetrics", m["nodes"]}});
}

Response list(const Deps& d, const Request& req) {
    auto all = d.pipelines.list();
    if (!all) return http::storage_failure("Could not read pipelines", all.error());
    // With no agentId query every pipeline is listed; otherwise only pipelines whose agentIds
    // contain that exact text are listed.
    const auto agent = req.query_value("agentId");
    auto out = json::array();
    for (auto& p : *all) {
        const auto ids = p.value("agentIds", json::array());
        if (agent.empty() || std::find(ids.begin(), ids.end(), json(agent)) != ids.end()) {
            out.push_back(with_agents(d, p));
        }
    }
    return Response::json(200, {{"pipelines", out}});
}

// A drawing the canvas read from the user's draft (`key`: the pipeline's id, or "__new__") carries
// the draft's secrets as the mask; the draft's sealed values are what they stand for.
std::optional<Response> with_draft_secrets(const Deps& d, const Request& req,
                                           const std::string& key, store::PipelineInput& in) {
    // Draft nodes are only needed when the request carries a drawing; the function returns a
    // response only when reading the draft fails.
    if (!in.nodes) return std::nullopt;
    auto draft = d.drafts.stored_nodes(req.user->id, key);
    if (!draft) return http::storage_failure("Could not read the draft", draft.error());
    in.draft_nodes = std::move(*draft);
    return std::nullopt;
}

// Steps run in this order: validate, attach draft secrets, bind agent boxes, create, store the
// bindings under the new id, then deploy if there are nodes. The bindings can only be stored once
// create has produced the id.
Response create(const Deps& d, const Request& req) {
    auto body = http::read_json_object(req);
    if (!body) return body.error();
    auto in = read_input(*body, true);
    if (!in) return Response::error(400, in.error());
    if (auto failed = with_draft_secrets(d, req, "__new__", *in)) return std::move(*failed);
    std::optional<DrawingAgents> drawn;
    if (in->nodes) {
        auto bound =
            bind_pipeline_agents(d.agents, *in->nodes, in->agent_ids.value_or(json::array()),
                                 json::object(), req.user->org_id);
        if (!bound) return http::storage_failure(bound.error());
        drawn = *bound;
        // The agent list derived from the drawing replaces any agentIds the client sent.
        in->agent_ids = drawn->agent_ids;
    }
    auto p = d.pipelines.create(*in, req.user->org_id, req.user->username);
    if (!p) return http::storage_failure("Could not create the pipeline", p.error());
    const auto id = (*p)["id"].get<std::string>();
    if (drawn) {
        if (auto kept = d.pipelines.set_agent_bindings(id, drawn->bindings); !kept) {
            return http::storage_failure("Could not store the pipeline's agents", kept.error());
        }
    }
    // A drawing with nodes is deployed at once; a bare name stays a draft to be drawn later.
    auto answer = *p;
    // A nodes array that was sent but is empty creates a draft, the same as no nodes at all.
    if (in->nodes && !in->nodes->empty()) {
        auto change = d.pipelines.deploy(id, std::nullopt);
        if (!change) return http::fault_response(change.error(), "Could not deploy the pipeline");
        publish_metrics(d, *change);
        answer = *change;
    }
    answer = with_agents(d, answer);
    // The id is repeated as pipelineId alongside the pipeline's own fields.
    answer["pipelineId"] = id;
    return Response::json(201, answer);
}

Response get(const Deps& d, const Request& req) {
    // An error means the storage failed (an error answer), while an empty result means the
    // pipeline is missing (404); the other lookups below make the same split.
    auto p = d.pipelines.get(req.params.at("id"));
    if (!p) return http::storage_failure("Could not read the pipeline", p.error());
    if (!*p) return Response::error(404, "Pipeline not found");
    return Response::json(200, with_agents(d, **p));
}

// Declared ahead because update answers through it.
Response answer_change(const Deps& d, const Outcome<json>& change);

// A graph sent with an update is the canvas's deploy over a stored pipeline: it is refused while
// the pipeline is between states, and its agent boxes become server agents. Answers the boxes'
// bindings to store with the update (null when no nodes were sent).
std::expected<json, Response> prepare_graph(const Deps& d, const Request& req,
                                            store::PipelineInput& in) {
    auto current = d.pipelines.get(req.params.at("id"));
    if (!current)
        return std::unexpected(
            http::storage_failure("Could not read the pipeline", current.error()));
    if (!*current) return std::unexpected(Response::error(404, "Pipeline not found"));
    // The state check runs even when only edges were sent.
    const auto state = (**current).value("lifecycleState", "");
    if (state == "deploying" || state == "stopping") {
        return std::unexpected(
            Response::error(409, "The pipeline is " + state + "; wait until it settles"));
    }
    // A null result tells update that there are no bindings to store.
    if (!in.nodes) return json();
    // The sent agentIds take precedence; otherwise the stored list is used.
    const auto listed = in.agent_ids.value_or((**current).value("agentIds", json::array()));
    auto previous = d.pipelines.agent_bindings(req.params.at("id"));
    if (!previous)
        return std::unexpected(
            http::storage_failure("Could not read the pipeline", previous.error()));
    auto drawn = bind_pipeline_agents(d.agents, *in.nodes, listed, *previous, req.user->org_id);
    if (!drawn) return std::unexpected(http::storage_failure(drawn.error()));
    in.agent_ids = drawn->agent_ids;
    return drawn->bindings;
}

Response update(const Deps& d, const Request& req) {
    auto body = http::read_json_object(req);
    if (!body) return body.error();
    auto in = read_input(*body, false);
    if (!in) return Response::error(400, in.error());
    if (auto failed = with_draft_secrets(d, req, req.params.at("id"), *in))
        return std::move(*failed);
    // Sending either nodes or edges counts as a deploy; a body with only a name or description is
    // saved and answered without a deploy.
    const bool deploying = in->nodes || in->edges;
    json bindings;
    if (deploying) {
        auto ready = prepare_graph(d, req, *in);
        if (!ready) return ready.error();
        bindings = *ready;
    }
    auto p = d.pipelines.update(req.params.at("id"), *in, req.user->username);
    if (!p) return http::storage_failure("Could not update the pipeline", p.error());
    if (!*p) return Response::error(404, "Pipeline not found");
    // Bindings are null when no graph was sent or when only edges were sent, so the stored
    // bindings are then kept.
    if (!bindings.is_null()) {
        if (auto kept = d.pipelines.set_agent_bindings(req.params.at("id"), bindings); !kept) {
            return http::storage_failure("Could not store the pipeline's agents", kept.error());
        }
    }
    // The version just recorded replaces whatever ran, or starts a draft or stopped pipeline.
    if (deploying) return answer_change(d, d.pipelines.deploy(req.params.at("id"), std::nullopt));
    return Response::json(200, with_agents(d, **p));
}

Response remove(const Deps& d, const Request& req) {
    auto removed = d.pipelines.remove(req.params.at("id"));
    if (!removed) return http::storage_failure("Could not delete the pipeline", removed.error());
    if (!*removed) return Response::error(404, "Pipeline not found");
    // A successful delete answers 204 with no body.
    return Response::no_content();
}

// Shared by update, deploy, stop and version deploy. On success the new state is pushed to live
// clients before the answer is sent. A failure goes through fault_response, which picks the
// status.
Response answer_change(const Deps& d, const Outcome<json>& change) {
    if (!change)
        return http::fault_response(change.error(), "Could not change the pipeline's state");
    publish_metrics(d, *change);
    return Response::json(200, with_agents(d, *change));
}

std::optional<std::int64_t> version_param(const Request& req) {
    const auto& text = req.params.at("version");
    // The text must be 1 to 9 digits, so stoll can neither throw nor overflow. For example, "12"
    // gives 12, while "", "-1", "1.5" and "1234567890" give nothing.
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return std::stoll(text);
}

Response versions(const Deps& d, const Request& req) {
    auto v = d.pipelines.versions(req.params.at("id"));
    if (!v) return http::storage_failure("Could not read versions", v.error());
    if (!*v) return Response::error(404, "Pipeline not found");
    return Response::json(200, **v);
}

Response version(const Deps& d, const Request& req) {
    auto n = version_param(req);
    if (!n) return Response::error(400, "Version must be a positive whole number");
    auto v = d.pipelines.version(req.params.at("id"), *n);
    if (!v) return http::storage_failure("Could not read the version", v.error());
    if (!*v) return Response::error(404, "Version not found");
    return Response::json(200, **v);
}

// This is the poll form of the same data that publish_metrics pushes.
Response metrics(const Deps& d, const Request& req) {
    auto p = d.pipelines.get(req.params.at("id"));
    if (!p) return http::storage_failure("Could not read the pipeline", p.error());
    if (!*p) return Response::error(404, "Pipeline not found");
    return Response::json(200, metrics_of(**p));
}

// Nodes of every stored graph, for the monitor's source/sink classification.
Response graph(const Deps& d) {
    auto all = d.pipelines.list();
    if (!all) return http::storage_failure("Could not read pipelines", all.error());
    auto nodes = json::array();
    auto edges = json::array();
    for (const auto& p : *all) {
        // A node without a type is reported as "agent".
        for (const auto& n : p["nodes"]) {
            if (n.contains("id") && n["id"].is_string())
                nodes.push_back({{"id", n["id"]}, {"type", n.value("type", "agent")}});
        }
        // The canvas falls back to these edges for a pipeline stored without nodes.
        for (const auto& e : p["edges"]) {
            // Edges missing either end are skipped; a missing topic is sent as null.
            if (!e.is_object() || !e.contains("source") || !e.contains("target")) continue;
            edges.push_back({{"source", e["source"]},
                             {"target", e["target"]},
                             {"topic", e.value("topic", json())}});
        }
    }
    return Response::json(200, {{"nodes", nodes}, {"edges", edges}});
}

} // namespace

// Every route needs a signed-in user. Each lambda holds its own copy of `d`, but the repositories
// and bus inside it are references, so all routes share them. The plain deploy route passes no
// version, unlike the versioned deploy route below.
void add_pipelines_routes(http::Router& r, const PipelinesDeps& d) {
    const std::string base = "/api/orvex/pipelines";
    r.add("GET", base, Access::User, [d](Request& q) { return list(d, q); });
    r.add("POST", base, Access::User, [d](Request& q) { return create(d, q); });
    r.add("GET", base + "/{id}", Access::User, [d](Request& q) { return get(d, q); });
    r.add("PUT", base + "/{id}", Access::User, [d](Request& q) { return update(d, q); });
    r.add("DELETE", base + "/{id}", Access::User, [d](Request& q) { return remove(d, q); });
    r.add("POST", base + "/{id}/deploy", Access::User, [d](Request& q) {
        return answer_change(d, d.pipelines.deploy(q.params.at("id"), std::nullopt));
    });
    r.add("POST", base + "/{id}/stop", Access::User,
          [d](Request& q) { return answer_change(d, d.pipelines.stop(q.params.at("id"))); });
    r.add("GET", base + "/{id}/metrics", Access::User, [d](Request& q) { return metrics(d, q); });
    r.add("GET", base + "/{id}/versions", Access::User, [d](Request& q) { return versions(d, q); });
    r.add("GET", base + "/{id}/versions/{version}", Access::User,
          [d](Request& q) { return version(d, q); });
    r.add("POST", base + "/{id}/versions/{version}/deploy", Access::User, [d](Request& q) {
        auto n = version_param(q);
        if (!n) return Response::error(400, "Version must be a positive whole number");
        return answer_change(d, d.pipelines.deploy(q.params.at("id"), *n));
    });
    // The graph route sits outside the pipelines base path.
    r.add("GET", "/api/orvex/graph", Access::User, [d](Request&) { return graph(d); });
}

} // namespace orvex
