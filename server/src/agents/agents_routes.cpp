/*
 * Registers the REST handlers for agent records and wires each one to the repo, the activity feed,
 * the dashboard, the revision log and the audit log. A create or update request body goes through
 * read_input, which checks the name, engine type and config shape and then runs check_agent,
 * before anything is written. After a successful write, the activity entry is added and the
 * dashboard is told the agent list changed. The create, update and remove wrappers pass the
 * finished response to Agents::noted, so every attempt is audited, whether it succeeded or was
 * refused.
 */
#include "agents/agents_routes.h"

#include "agents/agent_check.h"
#include "http/answers.h"
#include "util/json_body.h"

namespace orvex {
namespace {

using http::Access;
using http::Request;
using http::Response;
using nlohmann::json;

// Each route lambda holds a copy of this bundle. The first three members are references, so the
// repo, activity log and dashboard must outlive the router, while the revision and audit repos are
// held by value.
struct Agents {
    store::AgentsRepo& repo;
    store::ActivityRepo& activity;
    system::Dashboard& dashboard;
    // Marked mutable so it can still be used through the const Agents& that every handler
    // receives.
    mutable agents::RevisionsRepo revisions;
    audit::AuditRepo audit_log;

    // Audits the answer: `action` on success, `failed` for any refusal.
    Response noted(const Request& req, const std::string& id, const char* action,
                   const char* failed, Response answer) const {
        // Any status below 300 counts as success, so create's 201 is audited as `action` and a
        // 400, 404 or 5xx as `failed`, with the response body as the detail. An empty id is logged
        // against "agents", which is the case when a create fails.
        const bool ok = answer.status < 300;
        audit::record(audit_log, req, ok ? action : failed, id.empty() ? "agents" : "agent:" + id,
                      ok, ok ? std::string{} : answer.body);
        return answer;
    }
};

// Builds an AgentInput from the request body, rejecting the first problem found. The name must
// contain a character other than space or tab and be at most 200 bytes long, so "   " fails.
std::expected<store::AgentInput, std::string> read_input(const json& body) {
    store::AgentInput in;
    in.name = str_member(body, "name");
    if (in.name.find_first_not_of(" \t") == std::string::npos || in.name.size() > 200) {
        return std::unexpected("Agent name must be 1 to 200 characters");
    }
    in.description = str_member(body, "description");
    in.engine_type = str_member(body, "engineType", "rule-based");
    // An explicit "engineType": "" also falls back to the default, not only a missing key.
    if (in.engine_type.empty()) in.engine_type = "rule-based";
    in.input_topic = str_member(body, "inputTopic");
    in.output_topic = str_member(body, "outputTopic");
    // If "config" is absent, the AgentInput default (an empty object) is kept. If it is present,
    // it must be an object.
    if (body.contains("config")) {
        if (!body["config"].is_object()) return std::unexpected("config must be an object");
        in.config = body["config"];
    }
    // Semantic checks run last, on the fully assembled input.
    if (auto ok = agents::check_agent(in); !ok) return std::unexpected(ok.error());
    return in;
}

Response list(const Agents& a) {
    auto agents = a.repo.list();
    if (!agents) return http::storage_failure("Could not read agents", agents.error());
    return Response::json(200, *agents);
}

Response create_agent(const Agents& a, const Request& req) {
    auto body = http::read_json_object(req);
    // The body reader's error is already a complete Response and is returned unchanged.
    if (!body) return body.error();
    auto in = read_input(*body);
    if (!in) return Response::error(400, in.error());
    auto agent = a.repo.create(*in, req.user->org_id);
    if (!agent) return http::storage_failure("Could not create the agent", agent.error());
    (void)a.activity.add((*agent)["id"], in->name, "Agent created", "agent_created");
    a.dashboard.publish_agents_changed();
    return Response::json(201, *agent);
}

Response create(const Agents& a, const Request& req) {
    auto answer = create_agent(a, req);
    // The new id is recovered by re-parsing the response body. Parsing without exceptions means a
    // non-JSON error body gives a discarded value, and the id stays "".
    const auto made = nlohmann::json::parse(answer.body, nullptr, false);
    const auto id = answer.status < 300 && made.is_object() ? made.value("id", "") : "";
    return a.noted(req, id, "AGENT_CREATED", "AGENT_CREATE_FAILED", std::move(answer));
}

Response get(const Agents& a, const Request& req) {
    auto agent = a.repo.get(req.params.at("id"));
    if (!agent) return http::storage_failure("Could not read the agent", agent.error());
    if (!*agent) return Response::error(404, "Agent not found");
    return Response::json(200, **agent);
}

Response update_agent(const Agents& a, const Request& req) {
    auto body = http::read_json_object(req);
    if (!body) return body.error();
    // The body is validated before the agent is looked up, so an invalid body gets a 400 even for
    // an unknown id.
    auto in = read_input(*body);
    if (!in) return Response::error(400, in.error());
    const auto& id = req.params.at("id");
    auto current = a.repo.get(id);
    if (!current) return http::storage_failure("Could not read the agent", current.error());
    if (!*current) return Response::error(404, "Agent not found");
    // The current record is the "before" state passed to the revision log, and the lambda performs
    // the actual write inside change.
    auto agent =
        a.revisions.change(**current, *in, "Updated", [&] { return a.repo.update(id, *in); });
    if (!agent) return http::storage_failure("Could not update the agent", agent.error());
    // The agent can still vanish between the get and the update, so a missing row is checked again
    // here.
    if (!*agent) return Response::error(404, "Agent not found");
    (void)a.activity.add(req.params.at("id"), in->name, "Agent updated", "agent_updated");
    a.dashboard.publish_agents_changed();
    return Response::json(200, **agent);
}

Response update(const Agents& a, const Request& req) {
    return a.noted(req, req.params.at("id"), "AGENT_UPDATED", "AGENT_UPDATE_FAILED",
                   update_agent(a, req));
}

Response remove_agent(const Agents& a, const Request& req) {
    const auto& id = req.params.at("id");
    // The record is read before it is deleted so its name can go into the activity entry. A failed
    // read is tolerated here, and the name then becomes "".
    auto agent = a.repo.get(id);
    auto removed = a.repo.remove(id);
    if (!removed) return http::storage_failure("Could not delete the agent", removed.error());
    if (!*removed) return Response::error(404, "Agent not found");
    const auto name = agent && *agent ? (**agent).value("name", "") : std::string{};
    (void)a.activity.add(id, name, "Agent deleted", "agent_deleted");
    a.dashboard.publish_agents_changed();
    return Response::no_content();
}

Response remove(const Agents& a, const Request& req) {
    return a.noted(req, req.params.at("id"), "AGENT_DELETED", "AGENT_DELETE_FAILED",
                   remove_agent(a, req));
}

} // namespace

void add_agents_routes(http::Router& r, store::AgentsRepo& agents, store::ActivityRepo& activity,
                       system::Dashboard& dashboard, agents::RevisionsRepo revisions,
                       audit::AuditRepo audit_log) {
    // Every route captures this bundle by value. The references inside it stay shared across all
    // the copies.
    const Agents a{agents, activity, dashboard, revisions, audit_log};
    r.add("GET", "/api/orvex/agents", Access::User, [a](Request&) { return list(a); });
    r.add("POST", "/api/orvex/agents", Access::User, [a](Request& q) { return create(a, q); });
    r.add("GET", "/api/orvex/agents/{id}", Access::User, [a](Request& q) { return get(a, q); });
    r.add("PUT", "/api/orvex/agents/{id}", Access::User, [a](Request& q) { return update(a, q); });
    r.add("DELETE", "/api/orvex/agents/{id}", Access::User,
          [a](Request& q) { return remove(a, q); });
}

} // namespace orvex
