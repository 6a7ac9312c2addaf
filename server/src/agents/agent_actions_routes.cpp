/*
 * Registers four POST routes for agents: import from YAML, clone, start and stop. Import and clone
 * both build an AgentInput and go through store_new, which validates it, refuses a duplicate name,
 * creates the agent, logs the activity and notifies the dashboard. noted then records an audit
 * entry whose code depends on the answer's status. Start and stop go through the runtime and
 * change_status, which treats a 200 that leaves the agent in "error" as a failure. Each route
 * lambda holds its own copy of the dependencies.
 */
#include "agents/agent_actions_routes.h"

#include <algorithm>
#include <cctype>

#include "agents/agent_check.h"
#include "agents/agent_yaml.h"
#include "http/answers.h"
#include "pipelines/pipeline_yaml.h"
#include "util/ids.h"
#include "util/json_body.h"

namespace orvex {
namespace {

using http::Access;
using http::Request;
using http::Response;
using nlohmann::json;
using Deps = AgentActionsDeps;

// Room for the JSON wrapping around a YAML text of the largest accepted size.
constexpr std::size_t kImportEnvelopeBytes = 64 * 1024;

// Members that are missing get defaults: an empty string, engineType "rule-based", and config as
// an empty object.
store::AgentInput input_of(const json& agent) {
    store::AgentInput in;
    in.name = agent.value("name", "");
    in.description = agent.value("description", "");
    in.engine_type = agent.value("engineType", "rule-based");
    in.input_topic = agent.value("inputTopic", "");
    in.output_topic = agent.value("outputTopic", "");
    in.config = agent.value("config", json::object());
    return in;
}

// Stores a new agent after the checks every new agent passes; the answer the route gives.
Response store_new(const Deps& d, const Request& req, const store::AgentInput& in,
                   const std::string& note) {
    // The order is fixed. Validation comes first, then the name lookup with a 409 on a duplicate,
    // and only after a successful create do the activity entry and the dashboard notice happen.
    // The activity entry's result is ignored.
    if (auto ok = agents::check_agent(in); !ok) return Response::error(400, ok.error());
    auto taken = d.agents.name_taken(in.name);
    if (!taken) return http::storage_failure("Could not read agents", taken.error());
    if (*taken) return Response::error(409, "An agent named \"" + in.name + "\" already exists");
    auto agent = d.agents.create(in, req.user->org_id);
    if (!agent) return http::storage_failure("Could not create the agent", agent.error());
    (void)d.activity.add((*agent)["id"], in.name, note, "agent_created");
    d.dashboard.publish_agents_changed();
    return Response::json(201, *agent);
}

// Audits the answer under `resource`: `action` on success, else the conflict or failure code.
Response noted(const Deps& d, const Request& req, std::string resource, const std::string& action,
               const std::string& verb, Response answer) {
    // Any status below 300 counts as success.
    const bool ok = answer.status < 300;
    // Parsing without exceptions gives a discarded value on bad JSON, so is_object() is false and
    // the resource falls back to "agents".
    const auto made = json::parse(answer.body, nullptr, false);
    if (resource.empty())
        resource = ok && made.is_object() ? "agent:" + made.value("id", "") : "agents";
    // For example, an import refused for a duplicate name (409) is recorded as
    // AGENT_IMPORT_CONFLICT under "agents", with the error body as its detail.
    auto code = ok ? action : answer.status == 409 ? verb + "_CONFLICT" : verb + "_FAILED";
    audit::record(d.audit_log, req, code, resource, ok, ok ? std::string{} : answer.body);
    return answer;
}

Response clone(const Deps& d, const Request& req) {
    // The body is read before the source agent, so a malformed body is refused without touching
    // storage.
    auto body = http::read_json_object(req);
    if (!body) return body.error();
    auto source = d.agents.get(req.params.at("id"));
    if (!source) return http::storage_failure("Could not read the agent", source.error());
    if (!*source) return Response::error(404, "Agent not found");
    const auto name = trimmed(str_member(*body, "name"));
    // The length is counted in bytes after trimming.
    if (name.empty() || name.size() > 200)
        return Response::error(400, "Agent name must be 1 to 200 characters");
    auto in = input_of(**source);
    in.name = name;
    // A copy reads and writes topics of its own, named after it as the wizard names new agents'
    // topics; a sink stays a sink. A name without letters or digits keeps the source's topics.
    if (std::ranges::any_of(name, [](unsigned char c) { return std::isalnum(c) != 0; })) {
        const auto slug = slugify(name);
        in.input_topic = slug;
        // An agent with no output topic keeps none, so a sink copy stays a sink.
        if (!in.output_topic.empty()) in.output_topic = slug + "-output";
    }
    return store_new(d, req, in, "Agent cloned from " + (**source).value("name", ""));
}

// The YAML text: the `yaml` member of a JSON body, or the body itself when sent as YAML.
std::expected<std::string, Response> import_text(const Request& req) {
    // This first check runs before any parsing and allows room for the JSON wrapping. The second
    // check below applies the document limit to the YAML text itself.
    if (req.body.size() > yaml::kMaxDocumentBytes + kImportEnvelopeBytes)
        return std::unexpected(Response::error(413, "YAML document is larger than 1 MB"));
    const auto type = req.header("content-type");
    std::string text;
    // Any content type mentioning "yaml" counts as a raw YAML body; everything else must be a JSON
    // object with a string `yaml` member.
    if (type.find("yaml") != std::string::npos) {
        text = req.body;
    } else {
        auto body = http::read_json_object(req);
        if (!body) return std::unexpected(body.error());
        if (!body->contains("yaml") || !(*body)["yaml"].is_string())
            return std::unexpected(Response::error(400, "yaml must be the agent document's text"));
        text = (*body)["yaml"].get<std::string>();
    }
    if (text.size() > yaml::kMaxDocumentBytes)
        return std::unexpected(Response::error(413, "YAML document is larger than 1 MB"));
    return text;
}

Response import_yaml(const Deps& d, const Request& req) {
    auto text = import_text(req);
    if (!text) return text.error();
    auto in = agents::read_agent_yaml(*text);
    if (!in) return Response::error(400, in.error());
    return store_new(d, req, *in, "Agent imported from YAML");
}

// The runtime answers an error, an empty result when there is no such agent (404), or the agent's
// state. statusMessage is copied to message, which change_status reads.
Response change_status_of(const Deps& d, const Request& req, bool start) {
    const auto& id = req.params.at("id");
    auto now = start ? d.runtime.start(id) : d.runtime.stop(id);
    if (!now) return http::storage_failure("Could not change the agent's status", now.error());
    if (!*now) return Response::error(404, "Agent not found");
    auto answer = **now;
    if (answer.contains("statusMessage")) answer["message"] = answer["statusMessage"];
    return Response::json(200, answer);
}

Response change_status(const Deps& d, const Request& req, bool start) {
    auto answer = change_status_of(d, req, start);
    // A start that leaves the agent in "error" answers 200 but did not succeed.
    const auto now = json::parse(answer.body, nullptr, false);
    // A body that is not JSON parses as a discarded value and is never treated as in error.
    const bool in_error = now.is_object() && now.value("status", "") == "error";
    const auto resource = "agent:" + req.params.at("id");
    const auto verb = start ? std::string("AGENT_START") : std::string("AGENT_STOP");
    // Audited here as VERB_FAILED with the agent's message, and noted is skipped so it does not
    // record a success.
    if (in_error && answer.status < 300) {
        audit::record(d.audit_log, req, verb + "_FAILED", resource, false,
                      now.value("message", ""));
        return answer;
    }
    return noted(d, req, resource, start ? "AGENT_STARTED" : "AGENT_STOPPED", verb,
                 std::move(answer));
}

} // namespace

// Import has no id in its path, so it passes an empty resource and noted names the created agent
// from the answer body. Clone is always audited under the source agent's id.
void add_agent_actions_routes(http::Router& r, const AgentActionsDeps& deps) {
    const std::string base = "/api/orvex/agents";
    const Deps& d = deps;
    r.add("POST", base + "/import", Access::User, [d](Request& q) {
        return noted(d, q, {}, "AGENT_IMPORTED", "AGENT_IMPORT", import_yaml(d, q));
    });
    r.add("POST", base + "/{id}/clone", Access::User, [d](Request& q) {
        return noted(d, q, "agent:" + q.params.at("id"), "AGENT_CLONED", "AGENT_CLONE",
                     clone(d, q));
    });
    r.add("POST", base + "/{id}/start", Access::User,
          [d](Request& q) { return change_status(d, q, true); });
    r.add("POST", base + "/{id}/stop", Access::User,
          [d](Request& q) { return change_status(d, q, false); });
}

} // namespace orvex
