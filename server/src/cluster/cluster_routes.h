#pragma once
// This server is a single node: its topology and the streaming agents' storage metrics.
#include <cstdint>

#include "agents/agents_repo.h"
#include "http/router.h"

namespace orvex {

// port: the bound port, read at request time (it is set once the listener has bound).
void add_cluster_routes(http::Router& router, store::AgentsRepo& agents, const std::uint16_t& port);

} // namespace orvex
