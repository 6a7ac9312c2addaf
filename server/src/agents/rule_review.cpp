/*
 * Produces advisory warnings for a rule list before it runs. check_rules compiles each rule on its
 * own through the engine's compile_rules and collects its errors and notes about empty action
 * lists. It then sorts the compiled rules by descending priority and, under stop-on-first-match,
 * reports rules hidden behind a catch-all or behind an earlier default. review_rules adds the
 * lines of a chat-completion answer from the configured agent provider, using a prompt built from
 * the request. With no provider, or a failed call, it returns only the local warnings, with
 * reviewed left false.
 */
#include "agents/rule_review.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "agents/engine/rules.h"
#include "llm/provider_settings.h"

namespace orvex::agents {
namespace {

using nlohmann::json;

// Strips spaces, tabs, CR and LF at both ends, so "  a b\n" gives "a b". An empty or
// all-whitespace string gives an empty result.
std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// A missing or non-string member reads as empty, which lets callers fall back to the next
// candidate.
std::string text_of(const json& rule, const char* key) {
    return rule.contains(key) && rule[key].is_string() ? trimmed(rule[key].get<std::string>())
                                                       : std::string{};
}

// Holds what the reachability check needs from one compiled rule. is_default marks condition
// "default", catch_all marks condition "true" or no condition, and priority is the sort key.
struct Checked {
    std::string name;
    bool is_default = false;
    bool catch_all = false;
    double priority = 0;
};

// The rule as the engine orders it, or nothing when it does not compile (already warned).
std::optional<Checked> checked(const json& rule, std::size_t index, std::vector<std::string>& out) {
    // The name is the label, else the condition text, else the 1-based position. For example, the
    // third rule with no label and no condition is named "#3".
    auto name = rule.is_object() ? text_of(rule, "label") : std::string{};
    if (name.empty() && rule.is_object()) name = text_of(rule, "condition");
    if (name.empty()) name = "#" + std::to_string(index + 1);
    // Each rule is compiled alone, wrapped as {"rules":[rule]}, so one bad rule does not hide the
    // warnings for the others. A rule that fails to compile takes no part in the ordering.
    if (auto ok = compile_rules({{"rules", json::array({rule})}}); !ok) {
        out.push_back("Rule check: " + ok.error());
        return std::nullopt;
    }
    // Only an "actions" key holding an empty value is reported; a rule with no "actions" key gets
    // no note. Either way the rule still takes part in the ordering.
    if (rule.contains("actions") && rule["actions"].empty())
        out.push_back("Rule check: rule '" + name + "' has no actions, so a match does nothing");
    // A missing condition counts as "true". Lowercasing lets "Default" or "TRUE" be recognised as
    // well.
    auto cond = rule.contains("condition") ? text_of(rule, "condition") : "true";
    std::ranges::transform(cond, cond.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    Checked c{name, cond == "default", cond == "true", 0};
    // With no explicit priority, a default rule ranks -1, so it sorts after plain rules at 0. An
    // explicit priority is read as a number.
    c.priority = rule.contains("priority") ? rule["priority"].get<double>() : c.is_default ? -1 : 0;
    return c;
}

// Walks the rules in sorted order. The first pass skips default rules and reports every plain rule
// that comes after the first catch-all. The second pass reports every default rule when a
// catch-all exists; otherwise it reports each default rule after the first one.
void unreachable(const std::vector<Checked>& order, std::vector<std::string>& out) {
    const Checked* catch_all = nullptr;
    const Checked* first_default = nullptr;
    for (const auto& r : order) {
        if (r.is_default) continue;
        if (catch_all) {
            out.push_back("Rule check: rule '" + r.name + "' comes after the catch-all rule '" +
                          catch_all->name + "' and can never fire under stopOnFirstMatch");
        } else if (r.catch_all) {
            catch_all = &r;
        }
    }
    for (const auto& r : order) {
        if (!r.is_default) continue;
        if (catch_all) {
            out.push_back("Rule check: default rule '" + r.name + "' can never fire: the " +
                          "catch-all rule '" + catch_all->name + "' always matches first");
        } else if (first_default) {
            out.push_back("Rule check: rule '" + r.name + "' is a second default rule; only '" +
                          first_default->name + "' fires under stopOnFirstMatch");
        } else {
            first_default = &r;
        }
    }
}

// "- x", "* x", "1. x" and "2) x" read as "x".
std::string without_marker(const std::string& line) {
    // A marker needs its following space, so "-x" is kept whole.
    if (line.starts_with("- ") || line.starts_with("* ")) return trimmed(line.substr(2));
    // A numbered marker needs at least one leading digit, then '.' or ')', then a space. "12) fix"
    // gives "fix", while "3.5 units" stays as it is because its '.' is followed by '5'.
    const auto digits = line.find_first_not_of("0123456789");
    if (digits != 0 && digits != std::string::npos && digits + 1 < line.size() &&
        (line[digits] == '.' || line[digits] == ')') && line[digits + 1] == ' ')
        return trimmed(line.substr(digits + 2));
    return line;
}

// One advice per line of the model's answer; "NONE" and blank lines say nothing.
std::vector<std::string> advice_lines(const std::string& answer) {
    std::vector<std::string> out;
    std::size_t at = 0;
    // The <= lets the last line be read when there is no trailing newline. For "a\n", the final
    // pass reads the empty text at position 2 and drops it.
    while (at <= answer.size()) {
        const auto end = std::min(answer.find('\n', at), answer.size());
        auto line = trimmed(answer.substr(at, end - at));
        at = end + 1;
        line = without_marker(line);
        // Markers are stripped before the NONE test, so "- NONE" is dropped too.
        if (!line.empty() && line != "NONE") out.push_back(line);
    }
    return out;
}

// Builds the text of one user message. The locale defaults to "en" and stopOnFirstMatch to true,
// the same default review_rules uses. Rules are dumped as given, including any that failed the
// local compile.
std::string review_prompt(const json& req) {
    return "You review the rules of an event-processing agent. Each rule has a condition over the "
           "event's fields and actions (emit to a topic, set_state). Point out likely mistakes: "
           "wrong fields or operators, overlapping or contradictory rules, missing cases. Answer "
           "with one short issue per line and nothing else, or the single word NONE. Answer in "
           "the language of the locale \"" +
           req.value("locale", std::string("en")) +
           "\".\n\nAgent: " + req.value("description", std::string{}) +
           "\nInput topic: " + req.value("inputTopic", std::string{}) +
           "\nOutput topic: " + req.value("outputTopic", std::string{}) +
           "\nstopOnFirstMatch: " + (req.value("stopOnFirstMatch", true) ? "true" : "false") +
           "\nRules (JSON): " + req["rules"].dump();
}

} // namespace

// Rules are checked in list order, so compile warnings keep that order. stable_sort keeps rules of
// equal priority in list order, which means the first-listed one counts as first.
std::vector<std::string> check_rules(const json& rules, bool stop_on_first_match) {
    std::vector<std::string> out;
    std::vector<Checked> order;
    for (std::size_t i = 0; i < rules.size(); ++i)
        if (auto c = checked(rules[i], i, out)) order.push_back(std::move(*c));
    std::ranges::stable_sort(
        order, [](const Checked& a, const Checked& b) { return a.priority > b.priority; });
    if (stop_on_first_match) unreachable(order, out);
    return out;
}

Review review_rules(store::SettingsRepo& settings, const auth::Keys& keys, const json& req) {
    // A missing stopOnFirstMatch counts as true. Any value other than the boolean true counts as
    // false, including the string "true".
    const bool stop = !req.contains("stopOnFirstMatch") || req["stopOnFirstMatch"] == true;
    Review review{check_rules(req["rules"], stop), false};
    // Passes an empty object as the agent config.
    auto provider = llm::agent_provider(settings, keys, json::object());
    if (!provider) return review;
    // Caps the review call at 30 seconds.
    provider->endpoint.timeout = std::chrono::seconds(30);
    const json body = {
        {"model", provider->model},
        {"messages", json::array({{{"role", "user"}, {"content", review_prompt(req)}}})},
        {"temperature", 0}};
    auto answer = llm::chat_completion(provider->endpoint, body);
    // A failed call adds no warning; the caller only sees reviewed left false.
    if (!answer) return review;
    // Model advice comes after the local checks, and its lines carry no "Rule check:" prefix.
    for (auto& line : advice_lines(*answer))
        review.warnings.push_back(std::move(line));
    review.reviewed = true;
    return review;
}

} // namespace orvex::agents
