#pragma once
// Whether a stored drawing can run: the reason a deploy fails and the node it fails at.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace orvex::pipelines {

struct GraphProblem {
    std::string reason;
    // The node the problem belongs to; none when it is the drawing's as a whole.
    std::optional<std::string> node_id;
};

// `graph` is {"nodes": [...], "edges": [...]}; nothing when the drawing can run.
std::optional<GraphProblem> graph_problem(const nlohmann::json& graph);

} // namespace orvex::pipelines
