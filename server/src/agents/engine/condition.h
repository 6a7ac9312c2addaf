#pragma once
// Rule conditions as the rule editor writes them: clauses "field op value" joined by AND / OR
// (AND binds tighter; parentheses group), or the literal "true". Fields are dotted paths into
// the event; a path whose first step is not in the event is looked up under its "payload".
#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace orvex::agents {

// Longest regular expression a `matches` clause may carry.
inline constexpr std::size_t max_regex_length = 512;

struct ConditionError {
    enum class Kind { syntax, regex };
    Kind kind;
    std::string detail;
};

class Condition {
public:
    static std::expected<Condition, ConditionError> parse(std::string_view text);
    bool matches(const nlohmann::json& event) const;

    struct Node;

private:
    explicit Condition(std::shared_ptr<const Node> root) : root_(std::move(root)) {}
    std::shared_ptr<const Node> root_;
};

// The value at a dotted path, or nullptr when some step is missing.
const nlohmann::json* find_field(const nlohmann::json& event, std::string_view path);

} // namespace orvex::agents
