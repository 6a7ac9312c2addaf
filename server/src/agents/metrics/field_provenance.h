#pragma once
// The numeric top-level members of a streaming agent's output and where each comes from: a
// window aggregation ("aggregation:<fn>"), copied unchanged from the input event
// ("pass-through"), or anything else a map made ("computed"). Window bounds are not metrics.
#include <vector>

#include <nlohmann/json.hpp>

#include "agents/engine/stream.h"
#include "agents/metrics/collector.h"

namespace orvex::agents {

std::vector<FieldSample> numeric_fields(const agents::Chain& chain, const nlohmann::json& output,
                                        const nlohmann::json& input);

} // namespace orvex::agents
