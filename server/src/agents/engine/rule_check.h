#pragma once
// Checks a rule-based agent's configuration before it is stored: every rule's condition parses,
// its regular expressions compile, its actions are well formed. The error names the rule.
#include <expected>
#include <string>

#include <nlohmann/json.hpp>

namespace orvex::agents {

std::expected<void, std::string> check_rule_config(const nlohmann::json& config);

} // namespace orvex::agents
