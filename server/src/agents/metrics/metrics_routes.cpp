/*
 * Registers one user-access GET route that answers with an agent's collector snapshot, adding the
 * agent's stored name, the source and the range.
 */
#include "agents/metrics/metrics_routes.h"

#include "http/answers.h"
#include "util/time.h"

namespace orvex {
namespace {

using http::Access;
using http::Request;
using http::Response;
using nlohmann::json;

Response snapshot(const MetricsRoutesDeps& d, const Request& req) {
    auto range = req.query_value("range");
    // No range means the last hour; an unknown one is a 400 that lists the accepted names.
    if (range.empty()) range = "1h";
    const auto minutes = agents::range_minutes(range);
    if (!minutes) return Response::error(400, "Unknown range: " + range + " (15m, 1h, 6h, 24h)");
    const auto& id = req.params.at("id");
    auto doc = d.collector.snapshot(id, *minutes, now_ms());
    // The collector is asked before storage, so an agent it never saw gets 404 even if it is
    // stored.
    if (!doc) return Response::error(404, "The streaming collector has not tracked this agent");
    // A failed read answers as a storage failure; an agent that is no longer stored still answers,
    // named by its id.
    auto agent = d.agents.get(id);
    if (!agent) return http::storage_failure("Could not read the agent", agent.error());
    (*doc)["agentName"] = *agent ? (**agent).value("name", id) : id;
    (*doc)["source"] = "streaming-collector";
    (*doc)["range"] = range;
    return Response::json(200, *doc);
}

} // namespace

void add_streaming_metrics_routes(http::Router& r, const MetricsRoutesDeps& deps) {
    r.add("GET", "/api/orvex/streaming/agents/{id}/metrics", Access::User,
          [deps](Request& q) { return snapshot(deps, q); });
}

} // namespace orvex
