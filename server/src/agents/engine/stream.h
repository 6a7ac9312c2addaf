#pragma once
// Streaming agents: an operator chain (config.operators) run over events one at a time. Runs
// filter, map, keyBy and one window (tumbling, sliding or session) with count, sum, avg, min, max
// and distinct_count; filters and maps after the window act on its results. Windows go by event
// time (the event's numeric `timestamp`, epoch ms) and otherwise by arrival time (`now`). The
// per-key window state is a plain value that round-trips through JSON; the caller keeps it.
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "agents/engine/condition.h"

namespace orvex::agents {

struct Aggregation {
    std::string output;   // member of the result
    std::string function; // count, sum, avg, min, max, distinct_count
    std::string field;    // dotted path; empty for count()
};

struct WindowSpec {
    enum class Type { tumbling, sliding, session } type = Type::tumbling;
    std::int64_t size_ms = 60'000;
    std::int64_t slide_ms = 60'000; // sliding only
    std::int64_t gap_ms = 60'000;   // session only
    std::vector<Aggregation> aggregations;
};

struct StreamStep {
    enum class Kind { filter, map, key_by } kind = Kind::filter;
    std::optional<Condition> condition;                      // filter
    std::vector<std::pair<std::string, std::string>> fields; // map: output ← expression
    std::string key_field;                                   // keyBy
};

struct Chain {
    std::vector<StreamStep> before; // up to and without the window
    std::optional<WindowSpec> window;
    std::vector<StreamStep> after; // on the window's results
};

// Validates the chain as check_operator_chain does, then refuses what this runner does not run,
// naming the operator ("operator #2 (cep) is not run by this server").
std::expected<Chain, std::string> compile_chain(const nlohmann::json& operators);

struct Accumulator {
    std::int64_t count = 0;   // events
    std::int64_t numeric = 0; // events with a number in the field
    double sum = 0;
    std::optional<double> min, max;
    std::vector<std::string> distinct; // sorted, distinct_count only
};

struct OpenWindow {
    std::int64_t start = 0, end = 0; // [start, end) in epoch ms
    std::vector<Accumulator> acc;    // one per aggregation
};

struct WindowState {
    std::int64_t watermark = 0; // latest time seen; windows ending at or before it are closed
    std::map<std::string, std::vector<OpenWindow>> keys;

    nlohmann::json to_json() const;
    static std::expected<WindowState, std::string> from_json(const nlohmann::json& j);
};

struct StepResult {
    WindowState state;
    std::vector<nlohmann::json> emitted;
};

StepResult stream_step(const Chain& chain, WindowState state, const nlohmann::json& event,
                       std::int64_t now_ms);
// Closes the windows that have ended by `now_ms` (a session closes after its gap of silence).
StepResult stream_flush(const Chain& chain, WindowState state, std::int64_t now_ms);

// Folds one value into an accumulator and reads an aggregation's result.
void accumulate(Accumulator& acc, const Aggregation& agg, const nlohmann::json* value);
nlohmann::json aggregate_result(const Accumulator& acc, const Aggregation& agg);

} // namespace orvex::agents
