#pragma once
// The advisory review of a rule set: our own checks first (conditions that do not parse, rules
// without actions, rules that can never fire under stop-on-first-match), each warning prefixed
// "Rule check:", then the configured model provider's advice, one warning per line of its
// answer. Without a provider that answers, only our checks are given and `reviewed` is false.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "auth/keys.h"
#include "settings/settings_repo.h"

namespace orvex::agents {

// Our checks of `rules` (the rule list) under `stop_on_first_match`.
std::vector<std::string> check_rules(const nlohmann::json& rules, bool stop_on_first_match);

struct Review {
    std::vector<std::string> warnings;
    bool reviewed = false;
};

// `request`: {engineType, inputTopic, outputTopic, description, rules, stopOnFirstMatch,
// locale}, rules already known to be a list.
Review review_rules(store::SettingsRepo& settings, const auth::Keys& keys,
                    const nlohmann::json& request);

} // namespace orvex::agents
