/*
 * Answers two read-only routes for signed-in users with fixed single-node cluster data. The
 * topology document is rebuilt on each request from the bound port. The port is read through a
 * reference, so a port assigned after the listener binds still shows up. The streaming metrics
 * read the agents store on every call and list only agents whose engine type is "streaming" or
 * "stream", each with its storage figures fixed at zero and one shard.
 */
#include "cluster/cluster_routes.h"

#include <fmt/format.h>

#include "http/answers.h"

namespace orvex {
namespace {

using http::Access;
using http::Request;
using http::Response;
using nlohmann::json;

json topology(std::uint16_t port) {
    json self{{"nodeId", "local"},
              {"role", "LEADER"},
              {"address", fmt::format("127.0.0.1:{}", port)},
              {"epoch", 1}};
    return {{"health", {{"level", "GREEN"}, {"issues", json::array()}}},
            {"mesh",
             {{"nodeCount", 1},
              {"self", self},
              {"peers", json::array()},
              {"coordinatorName", "local"},
              {"coordinatorPriority", 0},
              {"currentEpoch", 1},
              {"isLeader", true}}},
            {"streamingReplication",
             {{"agentCount", 0},
              {"vectorClockAgentCount", 0},
              {"totalConcurrentConflictCount", 0},
              {"totalPublished", 0},
              {"totalApplied", 0},
              {"totalSkippedConflictCount", 0},
              {"totalPublishFailures", 0},
              {"totalApplyFailures", 0}}},
            {"maxPeerEpochDrift", 0}};
}

Response streaming_metrics(store::AgentsRepo& repo) {
    auto agents = repo.list();
    // A failed read becomes a 500 answer; the store's own error text is only logged.
    if (!agents) return http::storage_failure("Could not read agents", agents.error());
    auto rows = json::array();
    for (const auto& a : *agents) {
        // An agent without an engineType string reads as "" and is skipped, as is any other engine
        // kind.
        const auto engine = a.value("engineType", "");
        if (engine != "streaming" && engine != "stream") continue;
        rows.push_back({{"agentId", a["id"]},
                        {"agentName", a["name"]},
                        {"hotBytes", 0},
                        {"coldBytes", 0},
                        {"snapshotLagMs", 0},
                        {"lastRecoveryAt", nullptr},
                        {"shards", 1}});
    }
    return Response::json(200, {{"agents", rows}});
}

} // namespace

void add_cluster_routes(http::Router& r, store::AgentsRepo& agents, const std::uint16_t& port) {
    // The lambda captures the port by reference, so the referenced value must outlive the router,
    // and requests see whatever it holds at that moment.
    r.add("GET", "/api/orvex/cluster/topology", Access::User,
          [&port](Request&) { return Response::json(200, topology(port)); });
    r.add("GET", "/api/orvex/streaming/metrics", Access::User,
          [&agents](Request&) { return streaming_metrics(agents); });
}

} // namespace orvex
