/*
 * Picks the numeric top-level members of an output and labels each one. A member whose name is a
 * window aggregation's output gets that function. Without a window, a member copied unchanged from
 * the input is pass-through, and anything else is computed.
 */
#include "agents/metrics/field_provenance.h"

namespace orvex::agents {

using nlohmann::json;

namespace {

std::string provenance_of(const agents::Chain& chain, const std::string& name, const json& value,
                          const json& input) {
    if (chain.window)
        for (const auto& agg : chain.window->aggregations)
            if (agg.output == name) return "aggregation:" + agg.function;
    if (!chain.window && input.is_object()) {
        auto it = input.find(name);
        // Only in chains without a window; the input must have the member with an equal value.
        if (it != input.end() && *it == value) return "pass-through";
    }
    return "computed";
}

} // namespace

std::vector<FieldSample> numeric_fields(const agents::Chain& chain, const json& output,
                                        const json& input) {
    std::vector<FieldSample> out;
    if (!output.is_object()) return out;
    for (const auto& [name, value] : output.items()) {
        if (!value.is_number()) continue;
        // Only chains with a window drop windowStart and windowEnd; without one, those names are
        // reported like any other number.
        if (chain.window && (name == "windowStart" || name == "windowEnd")) continue;
        out.push_back({name, provenance_of(chain, name, value, input), value.get<double>()});
    }
    return out;
}

} // namespace orvex::agents
