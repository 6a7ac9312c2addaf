#pragma once
// A filtered query over an agent's state entries: the request's members checked, then matching
// entries listed, or grouped by a field with count, sum, min, max or avg of another field.
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "agents/state/filter.h"

namespace orvex::agents {

inline constexpr int kDefaultStateLimit = 50;
inline constexpr int kMaxStateLimit = 1000;

struct StateEntry {
    std::string key;
    nlohmann::json value;
};

struct StateQuery {
    int limit = kDefaultStateLimit;
    StateFilter filter;
    std::optional<std::string> group_by;
    std::string aggregate = "count";
    std::string aggregate_field;
};

// The query of a request body {limit, filter, groupBy, aggregate, aggregateField}, or the 400 text.
std::expected<StateQuery, std::string> parse_state_query(const nlohmann::json& body);

// The answer: {grouped, entries | groups, matchedCount, totalScanned, truncated}. `unscanned`
// says entries were left out of `entries` before the query ran (the answer is then truncated).
nlohmann::json run_state_query(const StateQuery& query, const std::vector<StateEntry>& entries,
                               bool unscanned);

// A limit given as a member or parameter: absent is the default, a number is clamped to
// 1..kMaxStateLimit, anything else is refused.
std::expected<int, std::string> state_limit(const nlohmann::json& given);

} // namespace orvex::agents
