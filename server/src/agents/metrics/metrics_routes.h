#pragma once
// The streaming metrics snapshot of one agent, read from the runtime's collector.
#include "agents/agents_repo.h"
#include "agents/metrics/collector.h"
#include "http/router.h"

namespace orvex {

struct MetricsRoutesDeps {
    store::AgentsRepo& agents;
    const agents::StreamingCollector& collector;
};

void add_streaming_metrics_routes(http::Router& router, const MetricsRoutesDeps& deps);

} // namespace orvex
