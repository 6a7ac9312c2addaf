/*
 * Finds the first reason a drawing cannot deploy: either it has no nodes, or an edge names a node
 * that is not drawn. Node ids are gathered into a set first, so each edge check is a lookup, and
 * the first bad edge found is the one reported.
 */
#include "pipelines/graph_check.h"

#include <set>

namespace orvex::pipelines {

using nlohmann::json;

std::optional<GraphProblem> graph_problem(const json& graph) {
    const auto nodes = graph.value("nodes", json::array());
    // An absent nodes list is empty too; the problem then belongs to the drawing as a whole.
    if (nodes.empty()) return GraphProblem{"The pipeline has no nodes to deploy", std::nullopt};
    std::set<std::string> ids;
    for (const auto& n : nodes) {
        // Nodes without a text id are left out, so an edge to one of them is reported as missing.
        if (n.is_object() && n.contains("id") && n["id"].is_string())
            ids.insert(n["id"].get<std::string>());
    }
    for (const auto& e : graph.value("edges", json::array())) {
        if (!e.is_object()) continue;
        // A missing endpoint becomes "?", which matches no node unless one has the id "?".
        const auto source = e.value("source", std::string{"?"});
        const auto target = e.value("target", std::string{"?"});
        const bool has_source = ids.contains(source);
        const bool has_target = ids.contains(target);
        if (has_source && has_target) continue;
        // The node still drawn at the edge's other end is the one left dangling.
        std::optional<std::string> at;
        if (has_source) at = source;
        if (has_target) at = target;
        const auto& missing = has_source ? target : source;
        return GraphProblem{"Edge " + source + " -> " + target + " refers to a missing node \"" +
                                missing + "\"",
                            at};
    }
    return std::nullopt;
}

} // namespace orvex::pipelines
