#pragma once
// In-memory metrics of streaming agents, fed by the runtime as events are processed: per-minute
// counts of inputs and outputs, the numeric fields of the outputs with where they come from, and
// output counts per key. Bounded per agent: 24 hours of minute buckets (counted back from the
// newest report), kMaxFields fields and kMaxKeys keys (later ones are not tracked). A restart
// clears everything. Thread-safe; read by the metrics route and any other index through
// snapshot().
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace orvex::agents {

inline constexpr std::size_t kMaxFields = 32;
inline constexpr std::size_t kMaxKeys = 1000;
inline constexpr std::int64_t kMinutesKept = 24 * 60;

struct FieldSample {
    std::string field;
    std::string provenance; // "aggregation:<fn>", "pass-through" or "computed"
    double value = 0;
};

struct OutputReport {
    std::string agent_id;
    std::optional<std::string> key;
    std::vector<FieldSample> fields;
    std::int64_t at_ms = 0;
};

// The minutes of a range name: 15m, 1h, 6h or 24h; nothing for any other.
std::optional<std::int64_t> range_minutes(std::string_view range);

class StreamingCollector {
public:
    void record_input(const std::string& agent_id, std::int64_t at_ms);
    void record_output(const OutputReport& report);

    // {eventsPerMinute, totalEventsInRange, inputEventsInRange, totalEventsAllTime,
    // trackedKeyCount, fields, topKeys} over the `minutes` that end with the one holding now_ms;
    // nothing for an agent never reported. Events are outputs; eventsPerMinute is the average
    // over the last five minutes.
    std::optional<nlohmann::json> snapshot(const std::string& agent_id, std::int64_t minutes,
                                           std::int64_t now_ms) const;

private:
    struct FieldTotals {
        double sum = 0, max = 0;
        std::int64_t count = 0;
    };
    struct Bucket {
        std::int64_t inputs = 0, outputs = 0;
        std::map<std::string, FieldTotals> fields;
    };
    struct Agent {
        std::map<std::int64_t, Bucket> minutes;
        std::map<std::string, std::string> provenance; // field → where it comes from
        std::map<std::string, std::int64_t> keys;
        std::int64_t outputs = 0;
    };
    // The minute's bucket, dropping those that fall out of the kept day; null when too old.
    static Bucket* bucket(Agent& agent, std::int64_t at_ms);
    static nlohmann::json fields_json(const Agent& agent, std::int64_t first, std::int64_t last);
    static nlohmann::json top_keys(const Agent& agent);

    mutable std::mutex mutex_;
    std::map<std::string, Agent> agents_;
};

} // namespace orvex::agents
