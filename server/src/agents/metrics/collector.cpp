/*
 * Keeps per-agent metrics in memory under one mutex. record_input and record_output add to minute
 * buckets found by bucket(), which also drops minutes older than the kept day; snapshot sums those
 * buckets over a requested range. Output reports also count keys and numeric field totals, and
 * each field's provenance is fixed by the first report that names it. snapshot builds per-minute
 * field series through fields_json and the busiest keys through top_keys.
 */
#include "agents/metrics/collector.h"

#include <algorithm>

namespace orvex::agents {

using nlohmann::json;

namespace {

constexpr std::int64_t kMinuteMs = 60'000;
constexpr std::int64_t kRateMinutes = 5;
constexpr std::size_t kTopKeys = 10;

std::int64_t minute_of(std::int64_t ms) {
    // Floor division, so times before the epoch fall into earlier minutes: -1 ms gives (-1 - 60000
    // + 1) / 60000 = -1, while 0 to 59999 give 0.
    return ms >= 0 ? ms / kMinuteMs : (ms - kMinuteMs + 1) / kMinuteMs;
}

} // namespace

std::optional<std::int64_t> range_minutes(std::string_view range) {
    if (range == "15m") return 15;
    if (range == "1h") return 60;
    if (range == "6h") return 6 * 60;
    if (range == "24h") return 24 * 60;
    return std::nullopt;
}

StreamingCollector::Bucket* StreamingCollector::bucket(Agent& agent, std::int64_t at_ms) {
    const auto minute = minute_of(at_ms);
    // The kept day is counted back from the newest minute, this report's included, so a late
    // report never moves it. Example: newest minute 2000 keeps minutes 561 through 2000, and a
    // report for minute 500 gets null.
    const auto newest =
        agent.minutes.empty() ? minute : std::max(minute, agent.minutes.rbegin()->first);
    const auto oldest = newest - kMinutesKept + 1;
    if (minute < oldest) return nullptr; // older than anything kept
    // Pruning happens only here, on a report, so an idle agent keeps its buckets until its next
    // report.
    agent.minutes.erase(agent.minutes.begin(), agent.minutes.lower_bound(oldest));
    return &agent.minutes[minute];
}

void StreamingCollector::record_input(const std::string& agent_id, std::int64_t at_ms) {
    std::lock_guard lock(mutex_);
    if (auto* b = bucket(agents_[agent_id], at_ms)) ++b->inputs;
}

void StreamingCollector::record_output(const OutputReport& report) {
    std::lock_guard lock(mutex_);
    auto& agent = agents_[report.agent_id];
    // The all-time total and the key counts grow even when the report is too old for a bucket.
    ++agent.outputs;
    // Once kMaxKeys keys are tracked, new keys are ignored while existing ones keep counting.
    if (report.key && (agent.keys.contains(*report.key) || agent.keys.size() < kMaxKeys))
        ++agent.keys[*report.key];
    auto* b = bucket(agent, report.at_ms);
    if (b == nullptr) return;
    ++b->outputs;
    for (const auto& s : report.fields) {
        // The first provenance seen for a field is kept; a new field that finds the table full is
        // also left out of the bucket.
        if (!agent.provenance.contains(s.field)) {
            if (agent.provenance.size() >= kMaxFields) continue;
            agent.provenance[s.field] = s.provenance;
        }
        auto& t = b->fields[s.field];
        // The first sample sets max outright, so negative values are never compared against the
        // default 0.
        t.max = t.count == 0 ? s.value : std::max(t.max, s.value);
        t.sum += s.value;
        ++t.count;
    }
}

json StreamingCollector::fields_json(const Agent& agent, std::int64_t first, std::int64_t last) {
    json out = json::array();
    for (const auto& [field, provenance] : agent.provenance) {
        json points = json::array();
        FieldTotals range;
        // One point per minute from first to last, with 0 where there is no bucket or the field
        // did not appear, so every field's series has the same length.
        for (auto m = first; m <= last; ++m) {
            auto b = agent.minutes.find(m);
            const FieldTotals* t = nullptr;
            if (b != agent.minutes.end())
                if (auto f = b->second.fields.find(field); f != b->second.fields.end())
                    t = &f->second;
            points.push_back({{"sum", t ? t->sum : 0.0}});
            if (t == nullptr) continue;
            // maxOverRange stays 0 when the field had no samples in the range.
            range.max = range.count == 0 ? t->max : std::max(range.max, t->max);
            range.sum += t->sum;
            range.count += t->count;
        }
        out.push_back({{"field", field},
                       {"provenance", provenance},
                       {"points", std::move(points)},
                       {"sumOverRange", range.sum},
                       {"maxOverRange", range.max},
                       {"countOverRange", range.count}});
    }
    return out;
}

json StreamingCollector::top_keys(const Agent& agent) {
    std::vector<std::pair<std::string, std::int64_t>> keys(agent.keys.begin(), agent.keys.end());
    // Highest counts first; equal counts in key order (the map's order, kept by stable_sort).
    std::ranges::stable_sort(keys,
                             [](const auto& a, const auto& b) { return a.second > b.second; });
    json out = json::array();
    for (std::size_t i = 0; i < keys.size() && i < kTopKeys; ++i)
        out.push_back({{"key", keys[i].first}, {"count", keys[i].second}});
    return out;
}

std::optional<json> StreamingCollector::snapshot(const std::string& agent_id, std::int64_t minutes,
                                                 std::int64_t now_ms) const {
    std::lock_guard lock(mutex_);
    auto it = agents_.find(agent_id);
    if (it == agents_.end()) return std::nullopt;
    const Agent& agent = it->second;
    const auto last = minute_of(now_ms);
    // Example: minutes 60 with now in minute 1000 sums minutes 941 through 1000.
    const auto first = last - minutes + 1;
    std::int64_t outputs = 0, inputs = 0, recent = 0;
    for (auto b = agent.minutes.lower_bound(first); b != agent.minutes.end() && b->first <= last;
         ++b) {
        outputs += b->second.outputs;
        inputs += b->second.inputs;
    }
    // The rate always divides by five, even when the agent has reported for fewer minutes than
    // that.
    for (auto b = agent.minutes.lower_bound(last - kRateMinutes + 1);
         b != agent.minutes.end() && b->first <= last; ++b)
        recent += b->second.outputs;
    return json{{"eventsPerMinute", static_cast<double>(recent) / kRateMinutes},
                {"totalEventsInRange", outputs},
                {"inputEventsInRange", inputs},
                {"totalEventsAllTime", agent.outputs},
                {"trackedKeyCount", agent.keys.size()},
                {"fields", fields_json(agent, first, last)},
                {"topKeys", top_keys(agent)}};
}

} // namespace orvex::agents
