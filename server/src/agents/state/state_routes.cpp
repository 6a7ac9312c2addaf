/*
 * Answers the four state routes under an agent. Each handler builds a StateReader from the agent's
 * stored record and turns the reader's results into JSON. Scan takes start, end and limit from the
 * query string. Query reads a JSON body and parses it into a StateQuery; it then scans up to
 * kQueryScanCap entries from the first key and hands them to run_state_query. An unknown agent
 * gets a 404, bad parameters a 400, and storage errors a storage_failure answer.
 */
#include "agents/state/state_routes.h"

#include <charconv>

#include "agents/state/state_reader.h"
#include "http/answers.h"

namespace orvex {
namespace {

using http::Access;
using http::Request;
using http::Response;
using nlohmann::json;
using Deps = StateRoutesDeps;

// How many entries a query examines at most; beyond them the answer is truncated.
constexpr int kQueryScanCap = 10'000;

// The agent's state reader, or the answer for an unknown agent or a failed read.
std::expected<agents::StateReader, Response> reader_for(const Deps& d, const Request& req) {
    // The outer expected carries a storage error and the inner optional an absent agent, so the
    // two are checked in that order.
    auto agent = d.agents.get(req.params.at("id"));
    if (!agent)
        return std::unexpected(http::storage_failure("Could not read the agent", agent.error()));
    if (!*agent) return std::unexpected(Response::error(404, "Agent not found"));
    return agents::StateReader(d.db, **agent);
}

// An empty value counts as absent, so "?start=" scans from the first key.
std::optional<std::string> non_empty(const Request& req, const std::string& name) {
    auto v = req.query_value(name);
    if (v.empty()) return std::nullopt;
    return v;
}

std::expected<int, std::string> limit_param(const Request& req) {
    const auto text = req.query_value("limit");
    // With no limit given, state_limit receives JSON null, which its contract treats as absent and
    // answers with the default.
    if (text.empty()) return agents::state_limit(json());
    double d = 0;
    // Parsing as a double accepts "2.5" or "1e3", but the whole text must be consumed, so "10x" is
    // refused. state_limit then clamps the number, turning "5000" into 1000.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::unexpected("limit must be a number");
    return agents::state_limit(d);
}

json entries_json(const std::vector<agents::StateEntry>& entries) {
    json out = json::array();
    for (const auto& e : entries)
        out.push_back({{"key", e.key}, {"value", e.value}});
    return out;
}

Response summary(const Deps& d, const Request& req) {
    auto reader = reader_for(d, req);
    if (!reader) return reader.error();
    auto doc = reader->summary();
    if (!doc) return http::storage_failure("Could not read the agent's state", doc.error());
    return Response::json(200, *doc);
}

Response scan(const Deps& d, const Request& req) {
    auto reader = reader_for(d, req);
    if (!reader) return reader.error();
    auto limit = limit_param(req);
    if (!limit) return Response::error(400, limit.error());
    // limitApplied reports the limit after clamping; count is the size of this page.
    auto page = reader->scan({non_empty(req, "start"), non_empty(req, "end"), *limit});
    if (!page) return http::storage_failure("Could not read the agent's state", page.error());
    return Response::json(200, {{"count", page->entries.size()},
                                {"limitApplied", *limit},
                                {"truncated", page->truncated},
                                {"entries", entries_json(page->entries)}});
}

Response query(const Deps& d, const Request& req) {
    // The body is read first, so a malformed body is answered without touching the agent.
    auto body = http::read_json_object(req);
    if (!body) return body.error();
    auto reader = reader_for(d, req);
    if (!reader) return reader.error();
    auto q = agents::parse_state_query(*body);
    if (!q) return Response::error(400, q.error());
    // page->truncated becomes run_state_query's unscanned flag, marking an answer that left keys
    // beyond the first 10,000 unexamined.
    auto page = reader->scan({std::nullopt, std::nullopt, kQueryScanCap});
    if (!page) return http::storage_failure("Could not read the agent's state", page.error());
    return Response::json(200, agents::run_state_query(*q, page->entries, page->truncated));
}

Response lookup(const Deps& d, const Request& req) {
    auto reader = reader_for(d, req);
    if (!reader) return reader.error();
    auto value = reader->lookup(req.params.at("key"));
    if (!value) return http::storage_failure("Could not read the agent's state", value.error());
    // The agent itself was found, so this 404 names the key.
    if (!*value) return Response::error(404, "Key not found");
    return Response::json(200, {{"key", req.params.at("key")}, {"value", **value}});
}

} // namespace

// All four routes require a signed-in user. Each lambda holds its own copy of deps, whose members
// are references, so the Db and AgentsRepo must outlive the router.
void add_agent_state_routes(http::Router& r, const Deps& deps) {
    const std::string base = "/api/orvex/iq/agents/{id}/state";
    r.add("GET", base, Access::User, [deps](Request& q) { return summary(deps, q); });
    r.add("GET", base + "/scan", Access::User, [deps](Request& q) { return scan(deps, q); });
    r.add("POST", base + "/query", Access::User, [deps](Request& q) { return query(deps, q); });
    r.add("GET", base + "/value/{key}", Access::User,
          [deps](Request& q) { return lookup(deps, q); });
}

} // namespace orvex
