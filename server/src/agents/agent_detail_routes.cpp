/*
 * Serves the agent detail page's requests, most of which look up the stored agent first, so an
 * unknown id answers 404 and a storage failure answers with its own error. Restoring a revision
 * takes the revision's snapshot, checks it again as an agent input, writes it through the
 * revisions repository around the agent update, logs activity, restarts the agent if it was
 * running and notifies the dashboard. A wrapper audits the restore's success or failure. Metrics
 * count topic events over the last day and read the latest offset or state update. The tester,
 * export and rule review hand the agent or request body to their own modules, and the sources
 * route gathers webhook topics from running pipelines.
 */
#include "agents/agent_detail_routes.h"

#include <charconv>

#include "agents/agent_check.h"
#include "agents/agent_export.h"
#include "agents/agent_test_run.h"
#include "agents/rule_review.h"
#include "http/answers.h"
#include "util/time.h"

namespace orvex {
namespace {

using http::Access;
using http::Request;
using http::Response;
using nlohmann::json;
using Deps = AgentDetailDeps;

// Bodies over this size are refused with 413 before any parsing.
constexpr std::size_t kMaxTestBody = 1024 * 1024;
// One day in milliseconds, the window the metrics route counts over.
constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;

// The stored agent, or the answer that says why there is none.
std::expected<json, Response> stored_agent(const Deps& d, const std::string& id) {
    // A storage error and a missing row are both turned into a ready response, so each handler can
    // return the error as is.
    auto agent = d.agents.get(id);
    if (!agent)
        return std::unexpected(http::storage_failure("Could not read the agent", agent.error()));
    if (!*agent) return std::unexpected(Response::error(404, "Agent not found"));
    return **agent;
}

Response revisions(const Deps& d, const Request& req) {
    const auto& id = req.params.at("id");
    // Checking the agent first makes an unknown id answer 404 rather than an empty list.
    if (auto agent = stored_agent(d, id); !agent) return agent.error();
    auto list = agents::RevisionsRepo(d.db).list(id);
    if (!list) return http::storage_failure("Could not read the revisions", list.error());
    return Response::json(200, {{"revisions", *list}});
}

// Accepts only a whole string that is a decimal integer of at least 1: "3" gives 3, while "3a",
// "0", "-2", "" and values past the int64 range give nothing.
std::optional<std::int64_t> whole_number(const std::string& text) {
    std::int64_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc{} || end != text.data() + text.size() || n < 1) return std::nullopt;
    return n;
}

Response restore_revision(const Deps& d, const Request& req) {
    const auto& id = req.params.at("id");
    auto agent = stored_agent(d, id);
    if (!agent) return agent.error();
    const auto n = whole_number(req.params.at("revision"));
    if (!n) return Response::error(400, "The revision must be a positive whole number");
    agents::RevisionsRepo revisions(d.db);
    auto snapshot = revisions.get(id, *n);
    if (!snapshot) return http::storage_failure("Could not read the revision", snapshot.error());
    if (!*snapshot) return Response::error(404, "Revision not found");
    auto in = agents::input_of_snapshot(**snapshot);
    // A snapshot that no longer makes a valid input, or fails the current agent check, is answered
    // as a conflict (409) rather than a bad request.
    if (!in) return Response::error(409, in.error());
    if (auto ok = agents::check_agent(*in); !ok) return Response::error(409, ok.error());
    const auto note = "Restored from revision #" + std::to_string(*n);
    // The update runs inside revisions.change, which receives the record as it was before and the
    // note; an empty inner optional means the update matched no agent.
    auto updated = revisions.change(*agent, *in, note, [&] { return d.agents.update(id, *in); });
    if (!updated) return http::storage_failure("Could not restore the revision", updated.error());
    if (!*updated) return Response::error(404, "Agent not found");
    (void)d.activity.add(id, in->name, "Agent restored to revision #" + std::to_string(*n),
                         "agent_updated");
    auto answer = **updated;
    // The status is read from the record fetched before the update, so an agent that was running
    // is started again with the restored settings; the runtime's record replaces the answer when
    // it returns one.
    if (agent->value("status", "") == "running") {
        auto restarted = d.runtime.start(id);
        if (!restarted)
            return http::storage_failure("Could not restart the agent", restarted.error());
        if (*restarted) answer = **restarted;
    }
    // The dashboard is told only after the write and any restart have succeeded.
    d.dashboard.publish_agents_changed();
    return Response::json(200, answer);
}

Response restore(const Deps& d, const Request& req) {
    auto answer = restore_revision(d, req);
    // Any status below 300 counts as success; on failure the response body becomes the audited
    // detail.
    const bool ok = answer.status < 300;
    audit::record(d.audit_log, req, ok ? "AGENT_UPDATED" : "AGENT_UPDATE_FAILED",
                  "agent:" + req.params.at("id"), ok,
                  ok ? "Restored revision #" + req.params.at("revision") : answer.body);
    return answer;
}

// Events on the topic since `since`, without the topic's creation marker.
store::Result<std::int64_t> events_since(store::Db& db, const std::string& topic,
                                         std::int64_t since) {
    // An agent without a topic counts zero without querying.
    if (topic.empty()) return 0;
    // The creation marker is the row with no key whose value equals this JSON text exactly;
    // leaving it out makes a freshly created topic report zero events.
    const auto marker = json{{"system", true}, {"type", "topic-created"}, {"topic", topic}}.dump();
    auto rows = db.query("SELECT COUNT(*) AS n FROM topic_events WHERE topic = ? AND "
                         "timestamp_ms >= ? AND NOT (event_key IS NULL AND value = ?)",
                         {topic, since, marker});
    if (!rows) return std::unexpected(rows.error());
    // COUNT(*) always yields one row, so front() is present.
    return rows->front().i64("n");
}

Response metrics(const Deps& d, const Request& req) {
    const auto& id = req.params.at("id");
    auto agent = stored_agent(d, id);
    if (!agent) return agent.error();
    const auto in = agent->value("inputTopic", ""), out = agent->value("outputTopic", "");
    // The query uses >=, so an event stamped exactly one day ago is still counted.
    const auto since = now_ms() - kDayMs;
    auto events_in = events_since(d.db, in, since);
    auto events_out = events_since(d.db, out, since);
    // MAX over the update times of both the offsets and state tables gives the agent's most recent
    // processing activity.
    auto last = d.db.query("SELECT MAX(updated_ms) AS at FROM (SELECT updated_ms FROM "
                           "agent_offsets WHERE agent_id = ? UNION ALL SELECT updated_ms FROM "
                           "agent_state WHERE agent_id = ?)",
                           {id, id});
    // All three queries run before any error is checked; the first failure found, in this order,
    // is the one reported.
    for (const auto* r : {&events_in, &events_out})
        if (!*r) return http::storage_failure("Could not count the agent's events", r->error());
    if (!last) return http::storage_failure("Could not read the agent's activity", last.error());
    return Response::json(200, {{"eventsInWindow", *events_in},
                                {"eventsOutWindow", *events_out},
                                {"inputTopic", in},
                                {"outputTopic", out},
                                {"lastActivityMs", last->front().i64("at")},
                                {"running", agent->value("status", "") == "running"}});
}

Response test_run(const Deps& d, const Request& req) {
    // The size check comes before the lookup and parse, so an oversized body is refused without
    // reading the agent.
    if (req.body.size() > kMaxTestBody)
        return Response::error(413, "The test payload is larger than 1 MB");
    auto agent = stored_agent(d, req.params.at("id"));
    if (!agent) return agent.error();
    auto body = http::read_json_object(req);
    if (!body) return body.error();
    json value;
    // payload_json wins when both are sent and may be any JSON value; payload is used only when it
    // is a string.
    if (body->contains("payload_json")) {
        value = (*body)["payload_json"];
    } else if (body->contains("payload") && (*body)["payload"].is_string()) {
        value = (*body)["payload"];
    } else {
        return Response::error(400, "Send the event as payload_json (JSON) or payload (text)");
    }
    // An engine failure still answers 200, and the dry run reports it in its error field.
    return Response::json(200,
                          agents::dry_run({d.db, d.settings, d.keys}, *agent, value, now_ms()));
}

Response export_yaml(const Deps& d, const Request& req) {
    const auto& id = req.params.at("id");
    auto agent = stored_agent(d, id);
    // A refusal is audited with the response body as detail before it is returned.
    if (!agent) {
        audit::record(d.audit_log, req, "AGENT_EXPORT_FAILED", "agent:" + id, false,
                      agent.error().body);
        return agent.error();
    }
    audit::record(d.audit_log, req, "AGENT_EXPORTED", "agent:" + id);
    Response res;
    res.status = 200;
    res.body = agents::export_agent_yaml(*agent);
    res.with_header("Content-Type", "application/x-yaml; charset=utf-8")
        .with_header("Content-Disposition",
                     "attachment; filename=\"" + agents::export_file_name(*agent) + "\"");
    return res;
}

Response review(const Deps& d, const Request& req) {
    auto body = http::read_json_object(req);
    if (!body) return body.error();
    // Only the shapes the review reads are checked here; each listed text field may also be null
    // or absent.
    if (!body->contains("rules") || !(*body)["rules"].is_array())
        return Response::error(400, "rules must be a list of rules");
    if (body->contains("stopOnFirstMatch") && !(*body)["stopOnFirstMatch"].is_boolean())
        return Response::error(400, "stopOnFirstMatch must be true or false");
    for (const char* key : {"engineType", "inputTopic", "outputTopic", "description", "locale"})
        if (body->contains(key) && !(*body)[key].is_string() && !(*body)[key].is_null())
            return Response::error(400, std::string(key) + " must be a text");
    auto result = agents::review_rules(d.settings, d.keys, *body);
    return Response::json(200, {{"warnings", result.warnings}, {"reviewed", result.reviewed}});
}

// Empty when obj is not an object, lacks the key or holds a non-string, so callers treat all three
// cases alike.
std::string text_at(const json& obj, const char* key) {
    return obj.is_object() && obj.contains(key) && obj[key].is_string()
               ? obj[key].get<std::string>()
               : std::string{};
}

// The topic a webhook source node feeds, when the node is one. Its members sit on the node or
// under `data` (canvas form), its settings under either's `config`.
std::string webhook_topic(const json& node) {
    // Four places are searched in order: the node, its data, the node's config and data's config;
    // a missing place is null, and text_at yields nothing for it.
    if (!node.is_object() || node.value("type", "") != "source") return {};
    const auto data = node.value("data", json::object());
    std::vector<json> places{node, data, node.value("config", json()),
                             data.is_object() ? data.value("config", json()) : json()};
    bool webhook = false;
    for (const auto& at : places)
        for (const char* key : {"connectorType", "kind", "subLabel", "engine"})
            webhook = webhook || text_at(at, key) == "webhook";
    if (!webhook) return {};
    // The first non-empty topic or outputTopic wins, places in order and topic before outputTopic
    // within each: a node with outputTopic "a" and data.topic "b" gives "a".
    for (const auto& at : places)
        for (const char* key : {"topic", "outputTopic"})
            if (auto t = text_at(at, key); !t.empty()) return t;
    return {};
}

Response sources(const Deps& d) {
    auto list = d.pipelines.list();
    if (!list) return http::storage_failure("Could not read pipelines", list.error());
    std::vector<std::string> topics;
    for (const auto& p : *list) {
        // Only pipelines whose lifecycleState is running contribute topics.
        if (p.value("lifecycleState", "") != "running") continue;
        // Duplicates are dropped by a linear search, and the list is sorted afterwards, so the
        // answer is unique and ordered.
        for (const auto& node : p.value("nodes", json::array()))
            if (auto t = webhook_topic(node);
                !t.empty() && std::ranges::find(topics, t) == topics.end())
                topics.push_back(t);
    }
    std::ranges::sort(topics);
    return Response::json(200, {{"webhookTopics", topics}});
}

} // namespace

// Each handler captures its own copy of the deps; the struct holds references, so the repositories
// it names must outlive the router.
void add_agent_detail_routes(http::Router& r, const AgentDetailDeps& deps) {
    const std::string base = "/api/orvex/agents";
    const Deps& d = deps;
    r.add("GET", base + "/{id}/revisions", Access::User,
          [d](Request& q) { return revisions(d, q); });
    r.add("POST", base + "/{id}/revisions/{revision}/restore", Access::User,
          [d](Request& q) { return restore(d, q); });
    r.add("GET", base + "/{id}/metrics", Access::User, [d](Request& q) { return metrics(d, q); });
    r.add("POST", base + "/{id}/test", Access::User, [d](Request& q) { return test_run(d, q); });
    r.add("GET", base + "/{id}/export", Access::User,
          [d](Request& q) { return export_yaml(d, q); });
    r.add("POST", base + "/review-rules", Access::User, [d](Request& q) { return review(d, q); });
    r.add("GET", "/api/orvex/sources", Access::User, [d](Request&) { return sources(d); });
}

} // namespace orvex
