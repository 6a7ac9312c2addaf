// This server is a single node: its topology and the streaming agents' storage metrics.
#include <fmt/format.h>

#include "app/app.h"

namespace orvex {
namespace {

using http::Access;
using http::Request;
using http::Response;
using nlohmann::json;

json topology(App& app) {
    json self{{"nodeId", "local"},
              {"role", "LEADER"},
              {"address", fmt::format("127.0.0.1:{}", app.port)},
              {"epoch", 1}};
    return {{"health", {{"level", "GREEN"}, {"issues", json::array()}}},
            {"mesh",
             {{"nodeCount", 1}, {"self", self}, {"peers", json::array()},
              {"coordinatorName", "local"}, {"coordinatorPriority", 0}, {"currentEpoch", 1},
              {"isLeader", true}}},
            {"streamingReplication",
             {{"agentCount", 0}, {"vectorClockAgentCount", 0}, {"totalConcurrentConflictCount", 0},
              {"totalPublished", 0}, {"totalApplied", 0}, {"totalSkippedConflictCount", 0},
              {"totalPublishFailures", 0}, {"totalApplyFailures", 0}}},
            {"maxPeerEpochDrift", 0}};
}

Response streaming_metrics(App& app) {
    auto agents = app.agents.list();
    if (!agents) return Response::error(500, "Could not read agents");
    auto rows = json::array();
    for (const auto& a : *agents) {
        const auto engine = a.value("engineType", "");
        if (engine != "streaming" && engine != "stream") continue;
        rows.push_back({{"agentId", a["id"]}, {"agentName", a["name"]}, {"hotBytes", 0},
                        {"coldBytes", 0}, {"snapshotLagMs", 0}, {"lastRecoveryAt", nullptr},
                        {"shards", 1}});
    }
    return Response::json(200, {{"agents", rows}});
}

}  // namespace

void add_cluster_routes(App& app) {
    auto& r = app.router;
    r.add("GET", "/api/orvex/cluster/topology", Access::User,
          [&app](Request&) { return Response::json(200, topology(app)); });
    r.add("GET", "/api/orvex/streaming/metrics", Access::User,
          [&app](Request&) { return streaming_metrics(app); });
}

}  // namespace orvex
