#pragma once
// Checks a streaming agent's operator chain (config.operators) against the operator catalogue the
// console validates with: known types (with their aliases), allowed and required fields, field
// kinds and each type's own rules. All problems are collected; several are listed one per line.
#include <expected>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace orvex::agents {

std::expected<void, std::string> check_operator_chain(const nlohmann::json& operators);

// The catalogue's name for a type ("key_by" → "keyBy", "Flat-Map" → "flatMap"); none if unknown.
std::optional<std::string> canonical_operator_type(const std::string& type);

} // namespace orvex::agents
