/*
 * Parses a state query body (limit, filter, groupBy, aggregate, aggregateField) into a StateQuery
 * and runs it over entries that are already loaded. run_state_query keeps the entries that pass
 * the filter, then either lists them up to the limit or hands them to grouped. grouped counts and
 * aggregates each group and orders the groups by size. The result reports how many entries were
 * matched and scanned, and whether anything was left out.
 */
#include "agents/state/state_query.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>

#include "agents/engine/condition.h"

namespace orvex::agents {

using nlohmann::json;

std::expected<int, std::string> state_limit(const json& given) {
    if (given.is_null()) return kDefaultStateLimit;
    if (!given.is_number()) return std::unexpected("limit must be a number");
    const double d = given.get<double>();
    // A limit is clamped before the cast truncates it: 0 gives 1, 2.7 gives 2, and anything above
    // kMaxStateLimit gives kMaxStateLimit.
    return static_cast<int>(std::clamp(d, 1.0, static_cast<double>(kMaxStateLimit)));
}

namespace {

bool known_aggregate(const std::string& a) {
    return a == "count" || a == "sum" || a == "min" || a == "max" || a == "avg";
}

std::optional<std::string> text_member(const json& body, const char* name) {
    auto it = body.find(name);
    if (it == body.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

struct Group {
    std::int64_t count = 0;
    std::int64_t samples = 0;
    double sum = 0, min = 0, max = 0;
};

// The group an entry falls in: a text as itself, any other value as its JSON, missing as "null".
std::string group_key(const json& value, const std::string& path) {
    const json* at = find_field(value, path);
    if (at == nullptr) return "null";
    return at->is_string() ? at->get<std::string>() : at->dump();
}

// count includes every entry, while samples, sum, min and max use only numeric values; min and max
// take the first sample as their starting point.
void add_sample(Group& g, const json* v) {
    ++g.count;
    if (v == nullptr || !v->is_number()) return;
    const double d = v->get<double>();
    g.min = g.samples == 0 ? d : std::min(g.min, d);
    g.max = g.samples == 0 ? d : std::max(g.max, d);
    g.sum += d;
    ++g.samples;
}

json group_value(const Group& g, const std::string& aggregate) {
    if (aggregate == "count") return g.count;
    // Apart from count, a group with no numeric samples yields null. For example, values 2, 4 and
    // "x" give count 3, sum 6 and avg 3.
    if (g.samples == 0) return nullptr;
    if (aggregate == "sum") return g.sum;
    if (aggregate == "min") return g.min;
    if (aggregate == "max") return g.max;
    return g.sum / static_cast<double>(g.samples);
}

json grouped(const StateQuery& q, const std::vector<const StateEntry*>& matched, bool& truncated) {
    std::map<std::string, Group> groups;
    for (const auto* e : matched) {
        auto& g = groups[group_key(e->value, *q.group_by)];
        // For count no field is read, so every entry only adds to the count.
        add_sample(g, q.aggregate == "count" ? nullptr : find_field(e->value, q.aggregate_field));
    }
    // The map is already in key order, and the stable sort keeps that order among groups with
    // equal counts.
    std::vector<std::pair<std::string, Group>> order(groups.begin(), groups.end());
    // Largest groups first; equal counts by key.
    std::ranges::stable_sort(
        order, [](const auto& a, const auto& b) { return a.second.count > b.second.count; });
    json out = json::array();
    for (const auto& [key, g] : order) {
        // truncated is set only when at least one group is left out once the limit is reached.
        if (std::cmp_greater_equal(out.size(), q.limit)) {
            truncated = true;
            break;
        }
        out.push_back(
            {{"groupKey", key}, {"count", g.count}, {"value", group_value(g, q.aggregate)}});
    }
    return out;
}

} // namespace

std::expected<StateQuery, std::string> parse_state_query(const json& body) {
    StateQuery q;
    auto limit = state_limit(body.value("limit", json()));
    if (!limit) return std::unexpected(limit.error());
    q.limit = *limit;
    auto filter = StateFilter::parse(body.value("filter", json()));
    if (!filter) return std::unexpected(filter.error());
    q.filter = std::move(*filter);
    if (auto g = text_member(body, "groupBy"); g && !g->empty()) q.group_by = *g;
    if (auto a = text_member(body, "aggregate"); a && !a->empty()) {
        // The aggregate is lowercased before it is checked, so "SUM" is accepted as "sum".
        std::ranges::transform(*a, a->begin(), [](unsigned char c) { return std::tolower(c); });
        if (!known_aggregate(*a))
            return std::unexpected("Unknown aggregate: " + *a + " (count, sum, min, max, avg)");
        q.aggregate = *a;
    }
    q.aggregate_field = text_member(body, "aggregateField").value_or("");
    // Any aggregate other than count needs aggregateField, even when no groupBy is given.
    if (q.aggregate != "count" && q.aggregate_field.empty())
        return std::unexpected("aggregate=" + q.aggregate + " requires an aggregate field");
    return q;
}

json run_state_query(const StateQuery& q, const std::vector<StateEntry>& entries, bool unscanned) {
    std::vector<const StateEntry*> matched;
    for (const auto& e : entries)
        if (q.filter.matches(e.value)) matched.push_back(&e);
    // The caller's unscanned flag marks the result as truncated from the start, whatever the limit
    // does.
    bool truncated = unscanned;
    // matchedCount counts every entry that passed the filter, before the limit cuts the list or
    // the groups.
    json out = {{"grouped", q.group_by.has_value()},
                {"matchedCount", matched.size()},
                {"totalScanned", entries.size()}};
    if (q.group_by) {
        out["groups"] = grouped(q, matched, truncated);
    } else {
        json list = json::array();
        for (const auto* e : matched) {
            // Matches are listed in the order the entries were given, and the listing stops at the
            // limit.
            if (std::cmp_greater_equal(list.size(), q.limit)) {
                truncated = true;
                break;
            }
            list.push_back({{"key", e->key}, {"value", e->value}});
        }
        out["entries"] = std::move(list);
    }
    out["truncated"] = truncated;
    return out;
}

} // namespace orvex::agents
