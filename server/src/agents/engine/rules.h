#pragma once
// Rule-based decisions: an agent's rules (config.rules, config.stopOnFirstMatch) applied to one
// event give the actions to perform, in order. Pure: the caller publishes and writes the state.
#include <expected>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "agents/engine/condition.h"

namespace orvex::agents {

struct EmitAction {
    nlohmann::json payload;
    std::optional<std::string> target; // none: the agent's output topic
};

struct StateAction {
    std::string key;
    std::string operation; // set, increment, decrement, clear
    nlohmann::json value;
};

struct RuleAction {
    std::string rule; // label of the rule that fired
    std::variant<EmitAction, StateAction> what;
};

struct Rule {
    std::string name;
    bool is_default = false;
    double priority = 0;
    Condition condition;
    nlohmann::json actions; // normalised: objects with "type" emit or set_state
};

struct RuleSet {
    std::vector<Rule> rules; // highest priority first, stored order among equals
    bool stop_on_first_match = true;
};

std::expected<RuleSet, std::string> compile_rules(const nlohmann::json& config);
std::vector<RuleAction> evaluate_rules(const RuleSet& rules, const nlohmann::json& event);

} // namespace orvex::agents
