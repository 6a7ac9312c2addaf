#pragma once
// Trajectories: a pipeline's recent ones for the monitor's timeline, one with its hops, replay.
#include "http/router.h"
#include "trajectories/trajectories_repo.h"

namespace orvex {

void add_trajectories_routes(http::Router& router, store::TrajectoriesRepo& trajectories);

} // namespace orvex
