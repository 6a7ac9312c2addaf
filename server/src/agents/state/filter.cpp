/*
 * Parses a JSON state filter into an immutable tree of shared nodes and tests entry values against
 * it. parse_node checks depth and shape, sends single-member "and", "or" and "not" objects to
 * combinators, and treats any other object as a clause. Matching walks the tree recursively, and
 * each clause reads its dotted field through find_field. Nodes are const and held by shared_ptr,
 * so copies of a StateFilter share one tree.
 */
#include "agents/state/filter.h"

#include <algorithm>
#include <vector>

#include "agents/engine/condition.h"

namespace orvex::agents {

using nlohmann::json;

enum class Op { eq, neq, gt, gte, lt, lte, contains, in, exists, notexists };

// A clause uses field, op and value; all and any use only children; negate has exactly one child.
struct StateFilter::Node {
    enum class Kind { clause, all, any, negate } kind = Kind::clause;
    std::string field;
    Op op = Op::eq;
    json value;
    std::vector<std::shared_ptr<const Node>> children;
};

namespace {

using Node = StateFilter::Node;
using Parsed = std::expected<std::shared_ptr<const Node>, std::string>;

std::optional<Op> op_of(const std::string& name) {
    // The lookup is a linear, case-sensitive scan, so "EQ" is an unknown operator.
    static const std::pair<const char*, Op> kOps[] = {
        {"eq", Op::eq},         {"neq", Op::neq},
        {"gt", Op::gt},         {"gte", Op::gte},
        {"lt", Op::lt},         {"lte", Op::lte},
        {"in", Op::in},         {"contains", Op::contains},
        {"exists", Op::exists}, {"notexists", Op::notexists}};
    for (const auto& [n, op] : kOps)
        if (name == n) return op;
    return std::nullopt;
}

Parsed parse_node(const json& j, int depth);

Parsed parse_list(const json& list, Node::Kind kind, const char* name, int depth) {
    // An and or or whose value is not an array, or is an empty one, is refused.
    if (!list.is_array() || list.empty())
        return std::unexpected(std::string(name) + " needs a non-empty list of filters");
    auto node = std::make_shared<Node>();
    node->kind = kind;
    for (const json& child : list) {
        // Each child is parsed one level deeper, and the first failing child's error is returned
        // as is.
        auto parsed = parse_node(child, depth + 1);
        if (!parsed) return parsed;
        node->children.push_back(std::move(*parsed));
    }
    return node;
}

// field must be a non-empty string and op must be a string; an op that is not in the table is
// refused with its name.
Parsed parse_clause(const json& j) {
    if (!j.contains("field") || !j["field"].is_string() || j["field"].get<std::string>().empty())
        return std::unexpected("A filter clause needs a field");
    if (!j.contains("op") || !j["op"].is_string())
        return std::unexpected("A filter clause needs an op");
    const auto name = j["op"].get<std::string>();
    auto op = op_of(name);
    if (!op) return std::unexpected("Unknown filter operator: " + name);
    auto node = std::make_shared<Node>();
    node->field = j["field"].get<std::string>();
    node->op = *op;
    // A missing value becomes null, so {field, op: "eq"} with no value matches fields that hold
    // JSON null.
    node->value = j.value("value", json());
    // in is the only operator whose value must be an array.
    if (*op == Op::in && !node->value.is_array())
        return std::unexpected("The in operator needs a list of values");
    return node;
}

Parsed parse_node(const json& j, int depth) {
    // parse starts at depth 1 and each not, and or child adds one. With kMaxFilterDepth 8, seven
    // nested nots around a clause put the clause at depth 8 and pass, while an eighth not puts it
    // at 9 and is refused.
    if (depth > kMaxFilterDepth)
        return std::unexpected("Filter nesting is deeper than " + std::to_string(kMaxFilterDepth) +
                               " levels");
    if (!j.is_object())
        return std::unexpected("A filter must be a clause {field, op, value} or and, or, not");
    // A combinator counts only as the object's sole member; an object such as {"and": [...],
    // "field": ...} falls through to parse_clause, which ignores the "and".
    if (j.size() == 1 && j.contains("and"))
        return parse_list(j["and"], Node::Kind::all, "and", depth);
    if (j.size() == 1 && j.contains("or")) return parse_list(j["or"], Node::Kind::any, "or", depth);
    if (j.size() == 1 && j.contains("not")) {
        auto inner = parse_node(j["not"], depth + 1);
        if (!inner) return inner;
        auto node = std::make_shared<Node>();
        node->kind = Node::Kind::negate;
        node->children.push_back(std::move(*inner));
        return node;
    }
    return parse_clause(j);
}

// Numbers compare as numbers, texts as texts; anything else does not order.
std::optional<int> order(const json& a, const json& b) {
    // Integers and floats are both compared as doubles; texts compare byte by byte.
    if (a.is_number() && b.is_number()) {
        const double x = a.get<double>(), y = b.get<double>();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.is_string() && b.is_string()) return a.get<std::string>().compare(b.get<std::string>());
    return std::nullopt;
}

bool contains(const json& field, const json& wanted) {
    if (field.is_string() && wanted.is_string())
        return field.get<std::string>().find(wanted.get<std::string>()) != std::string::npos;
    // For an array field, contains tests whether any element equals the wanted value as JSON.
    if (field.is_array()) return std::find(field.begin(), field.end(), wanted) != field.end();
    return false;
}

bool clause_matches(const Node& c, const json& value) {
    const json* field = find_field(value, c.field);
    // When the field is absent, only neq and notexists match; for example, {field: "a.b", op:
    // "neq", value: 1} matches an entry with no a.b.
    if (field == nullptr) return c.op == Op::neq || c.op == Op::notexists;
    const auto cmp = order(*field, c.value);
    switch (c.op) {
    case Op::eq:
        // eq and neq use JSON equality, so the text "2" never equals the number 2.
        return *field == c.value;
    case Op::neq:
        return *field != c.value;
    case Op::gt:
        // The ordering operators fail whenever cmp is empty, meaning the two values are not both
        // numbers or both texts.
        return cmp && *cmp > 0;
    case Op::gte:
        return cmp && *cmp >= 0;
    case Op::lt:
        return cmp && *cmp < 0;
    case Op::lte:
        return cmp && *cmp <= 0;
    case Op::contains:
        return contains(*field, c.value);
    case Op::in:
        // in searches the clause's list for the field's value.
        return std::find(c.value.begin(), c.value.end(), *field) != c.value.end();
    case Op::exists:
        return true;
    case Op::notexists:
        return false;
    }
    return false;
}

bool node_matches(const Node& n, const json& value) {
    switch (n.kind) {
    case Node::Kind::clause:
        return clause_matches(n, value);
    case Node::Kind::all:
        // all_of and any_of stop at the first child that decides the result.
        return std::ranges::all_of(n.children,
                                   [&](const auto& c) { return node_matches(*c, value); });
    case Node::Kind::any:
        return std::ranges::any_of(n.children,
                                   [&](const auto& c) { return node_matches(*c, value); });
    case Node::Kind::negate:
        // front() always exists here, because parse_node gives every negate node exactly one
        // child.
        return !node_matches(*n.children.front(), value);
    }
    return false;
}

} // namespace

std::expected<StateFilter, std::string> StateFilter::parse(const json& filter) {
    // A null filter gets a null root, which matches() treats as matching everything.
    if (filter.is_null()) return StateFilter(nullptr);
    auto root = parse_node(filter, 1);
    if (!root) return std::unexpected(root.error());
    return StateFilter(std::move(*root));
}

bool StateFilter::matches(const json& value) const {
    return root_ == nullptr || node_matches(*root_, value);
}

} // namespace orvex::agents
