/*
 * Compiles a rule agent's configuration into a RuleSet and applies it to single events.
 * compile_rules checks the top-level shape, turns each rule into a Rule through compile_rule, and
 * stable-sorts the rules by descending priority. compile_rule parses the condition and puts both
 * action forms into one list of emit or set_state objects. The first problem stops compilation,
 * and the message names the rule. check_rule_config runs the same compilation only for its error,
 * and evaluate_rules walks the sorted rules, collecting RuleActions in order.
 */
#include "agents/engine/rules.h"

#include <algorithm>
#include <cctype>

#include "agents/engine/rule_check.h"

namespace orvex::agents {

using nlohmann::json;

namespace {

// Chars are cast to unsigned char because std::isspace is undefined for negative values other than
// EOF.
std::string trimmed(std::string_view s) {
    auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!s.empty() && blank(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && blank(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return std::string(s);
}

// A missing key, a non-string value and blank text all come back as the empty string, so callers
// test only empty().
std::string text_member(const json& obj, const char* key) {
    auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? trimmed(it->get<std::string>()) : std::string();
}

// Uses the label, then the condition text, then the 1-based position, so a third rule with neither
// becomes "#3".
std::string rule_name(const json& rule, std::size_t index) {
    if (std::string label = text_member(rule, "label"); !label.empty()) return label;
    if (std::string cond = text_member(rule, "condition"); !cond.empty()) return cond;
    return "#" + std::to_string(index + 1);
}

using Fail = std::unexpected<std::string>;

// A missing data member becomes an empty object. An action target overrides the rule's target, and
// an empty result stays "", which append_actions turns into no target.
std::expected<json, std::string> emit_action(const json& a, const std::string& rule_target,
                                             const std::string& where) {
    json data = a.value("data", json::object());
    if (!data.is_object()) return Fail(where + ": data must be an object");
    std::string target = text_member(a, "target");
    return json{
        {"type", "emit"}, {"target", target.empty() ? rule_target : target}, {"data", data}};
}

// A present but non-string operation reads as "" and is rejected. A missing value is stored as
// null.
std::expected<json, std::string> state_action(const json& a, const std::string& where) {
    std::string key = text_member(a, "key");
    if (key.empty()) return Fail(where + ": set_state needs a key");
    std::string op = a.contains("operation") ? text_member(a, "operation") : "set";
    if (op != "set" && op != "increment" && op != "decrement" && op != "clear") {
        return Fail(where + ": operation must be set, increment, decrement or clear");
    }
    return json{{"type", "set_state"},
                {"key", key},
                {"operation", op},
                {"value", a.value("value", json(nullptr))}};
}

// The rule's actions in one shape; older rules carry an `action` string and a rule `target`.
std::expected<json, std::string> normalise_actions(const json& rule, const std::string& name) {
    std::string rule_target = text_member(rule, "target");
    std::string where = "rule '" + name + "'";
    auto actions = rule.find("actions");
    // With no actions list the rule gives a single emit to its own target. A legacy action string
    // goes under data.reason; without one, data stays empty and the event is emitted unchanged.
    if (actions == rule.end()) {
        json data = json::object();
        if (auto legacy = rule.find("action"); legacy != rule.end() && legacy->is_string()) {
            data["reason"] = *legacy;
        }
        return json::array({{{"type", "emit"}, {"target", rule_target}, {"data", data}}});
    }
    if (!actions->is_array()) return Fail(where + ": actions must be a list");
    json out = json::array();
    for (std::size_t k = 0; k < actions->size(); ++k) {
        const json& a = (*actions)[k];
        std::string at = where + ", action #" + std::to_string(k + 1);
        // Non-object entries get an empty type and fall to the error branch.
        std::string type = a.is_object() ? text_member(a, "type") : "";
        auto one = type == "emit"        ? emit_action(a, rule_target, at)
                   : type == "set_state" ? state_action(a, at)
                                         : Fail(at + ": type must be emit or set_state");
        // The first malformed action rejects the whole rule.
        if (!one) return one;
        out.push_back(std::move(*one));
    }
    return out;
}

std::expected<Rule, std::string> compile_rule(const json& rule, std::size_t index) {
    if (!rule.is_object()) return Fail("rule #" + std::to_string(index + 1) + " must be an object");
    std::string name = rule_name(rule, index);
    auto cond = rule.find("condition");
    if (cond != rule.end() && !cond->is_string()) {
        return Fail("rule '" + name + "': condition must be text");
    }
    // A missing condition always matches. "default" marks a default rule and is parsed as "true"
    // so it compiles, but evaluate_rules never tests it.
    std::string text = cond == rule.end() ? "true" : trimmed(cond->get<std::string>());
    bool is_default = text == "default";
    auto parsed = Condition::parse(is_default ? "true" : text);
    if (!parsed) {
        if (parsed.error().kind == ConditionError::Kind::regex) {
            return Fail("invalid regex in rule '" + name + "': " + parsed.error().detail);
        }
        return Fail("rule '" + name + "': condition '" + text + "' does not parse (" +
                    parsed.error().detail + ")");
    }
    auto priority = rule.find("priority");
    if (priority != rule.end() && !priority->is_number()) {
        return Fail("rule '" + name + "': priority must be a number");
    }
    auto actions = normalise_actions(rule, name);
    if (!actions) return Fail(actions.error());
    // Without an explicit priority, ordinary rules get 0 and default rules -1, so defaults sort
    // after unprioritised rules.
    double prio = priority != rule.end() ? priority->get<double>() : (is_default ? -1.0 : 0.0);
    return Rule{name, is_default, prio, std::move(*parsed), std::move(*actions)};
}

// Empty data passes the event through. For a non-object event, data replaces it. Otherwise data
// keys overwrite the event's: {"a":1,"b":2} with {"b":3} gives {"a":1,"b":3}.
json emitted_payload(const json& event, const json& data) {
    if (data.empty()) return event;
    if (!event.is_object()) return data;
    json out = event;
    for (auto& [k, v] : data.items())
        out[k] = v;
    return out;
}

// Depends on normalised actions, where anything that is not emit is set_state.
void append_actions(const Rule& rule, const json& event, std::vector<RuleAction>& out) {
    for (const json& a : rule.actions) {
        if (a["type"] == "emit") {
            std::string target = a["target"].get<std::string>();
            out.push_back(
                {rule.name, EmitAction{emitted_payload(event, a["data"]),
                                       target.empty() ? std::nullopt : std::optional(target)}});
        } else {
            out.push_back({rule.name, StateAction{a["key"].get<std::string>(),
                                                  a["operation"].get<std::string>(), a["value"]}});
        }
    }
}

} // namespace

std::expected<RuleSet, std::string> compile_rules(const json& config) {
    if (!config.is_object()) return Fail("the rule configuration must be an object");
    RuleSet set;
    // stopOnFirstMatch is optional but must be a boolean when present.
    if (auto stop = config.find("stopOnFirstMatch"); stop != config.end()) {
        if (!stop->is_boolean()) return Fail("stopOnFirstMatch must be true or false");
        set.stop_on_first_match = stop->get<bool>();
    }
    auto rules = config.find("rules");
    // A configuration without rules compiles to an empty set.
    if (rules == config.end()) return set;
    if (!rules->is_array()) return Fail("rules must be a list");
    for (std::size_t i = 0; i < rules->size(); ++i) {
        auto rule = compile_rule((*rules)[i], i);
        if (!rule) return Fail(rule.error());
        set.rules.push_back(std::move(*rule));
    }
    // A stable sort keeps configuration order among equal priorities.
    std::ranges::stable_sort(set.rules,
                             [](const Rule& a, const Rule& b) { return a.priority > b.priority; });
    return set;
}

std::expected<void, std::string> check_rule_config(const json& config) {
    auto set = compile_rules(config);
    if (!set) return Fail(set.error());
    return {};
}

// Non-default rules are tried in priority order, and every match appends its actions unless
// stop_on_first_match ends the walk after the first one. Default rules fire only when nothing else
// matched, and then only the first of them when stop_on_first_match is set.
std::vector<RuleAction> evaluate_rules(const RuleSet& set, const json& event) {
    std::vector<RuleAction> out;
    bool matched = false;
    for (const Rule& rule : set.rules) {
        if (rule.is_default || !rule.condition.matches(event)) continue;
        append_actions(rule, event, out);
        matched = true;
        if (set.stop_on_first_match) return out;
    }
    if (matched) return out;
    for (const Rule& rule : set.rules) {
        if (!rule.is_default) continue;
        append_actions(rule, event, out);
        if (set.stop_on_first_match) break;
    }
    return out;
}

} // namespace orvex::agents
