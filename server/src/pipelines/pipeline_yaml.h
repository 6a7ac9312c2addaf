#pragma once
// The pipeline file format of this server: a YAML document that carries a pipeline's name,
// description, graph, agents and topics, and reads back to exactly the same JSON.
//
//   orvexVersion: 1
//   kind: pipeline
//   metadata: {name, description}
//   spec: {nodes, edges, agentIds, topics}
//
// Texts are always written double-quoted, so that a text such as "42" or "true" stays a text.
#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace orvex::yaml {

inline constexpr std::size_t kMaxDocumentBytes = 1024 * 1024;

// The stored pipeline record (members name, description, nodes, edges, agentIds, topics).
std::string export_pipeline(const nlohmann::json& pipeline);

// What an imported file describes.
struct PipelineDocument {
    std::string name;
    std::string description;
    nlohmann::json nodes;
    nlohmann::json edges;
    nlohmann::json agent_ids;
    nlohmann::json topics;
};

// A human-readable reason when the text is not YAML or does not describe a pipeline.
std::expected<PipelineDocument, std::string> import_pipeline(std::string_view text);

// Generic conversions, exposed for tests.
std::string to_yaml(const nlohmann::json& doc);
std::expected<nlohmann::json, std::string> from_yaml(std::string_view text);

} // namespace orvex::yaml
