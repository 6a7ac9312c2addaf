#pragma once
// The filter of a state query: a clause {field, op, value} or a combinator {and: [...]},
// {or: [...]}, {not: ...}, nested at most kMaxFilterDepth levels. Fields are dotted paths into
// an entry's JSON value, looked up here in C++; nothing of a filter ever becomes SQL text.
#include <expected>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace orvex::agents {

inline constexpr int kMaxFilterDepth = 8;

class StateFilter {
public:
    StateFilter() = default; // matches every entry
    // A null filter matches every entry; a malformed one is refused with the reason.
    static std::expected<StateFilter, std::string> parse(const nlohmann::json& filter);

    bool matches(const nlohmann::json& value) const;

    struct Node;

private:
    explicit StateFilter(std::shared_ptr<const Node> root) : root_(std::move(root)) {}
    std::shared_ptr<const Node> root_; // null: match all
};

} // namespace orvex::agents
