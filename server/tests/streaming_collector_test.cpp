// The streaming metrics collector driven with explicit times: ranges, per-minute points, top
// keys, bounded tables, and where each numeric output field comes from.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "agents/engine/stream.h"
#include "agents/metrics/collector.h"
#include "agents/metrics/field_provenance.h"

namespace {

using nlohmann::json;
using orvex::agents::FieldSample;
using orvex::agents::StreamingCollector;

// Times are in milliseconds. kNow sits 30 seconds into a minute, so whole-minute offsets from it
// fall cleanly into earlier minute buckets.
constexpr std::int64_t kMinute = 60'000;
constexpr std::int64_t kNow = 1'000'000 * kMinute + 30'000; // half way through a minute

// Records one output for agent "agent" under the given key. It carries a single field "total" with
// sum provenance, at time at.
void output(StreamingCollector& c, const std::string& key, double total, std::int64_t at) {
    c.record_output({"agent", key, {{"total", "aggregation:sum", total}}, at});
}

TEST(StreamingCollector, RangeNamesAreTheFourKnownOnes) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> minutes;
    };
    // Only the four exact lower-case names map to minutes. Other durations, empty text, upper case
    // and bare numbers all give nullopt.
    const Case cases[] = {{"15m", 15},          {"1h", 60},           {"6h", 360},
                          {"24h", 1440},        {"2h", std::nullopt}, {"", std::nullopt},
                          {"1H", std::nullopt}, {"60", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(orvex::agents::range_minutes(c.name), c.minutes) << c.name;
}

TEST(StreamingCollector, AnAgentNeverReportedHasNoSnapshot) {
    StreamingCollector c;
    EXPECT_FALSE(c.snapshot("agent", 60, kNow));
    // An input alone creates the snapshot. It counts in inputEventsInRange but not in
    // totalEventsAllTime, which here counts outputs only.
    c.record_input("agent", kNow);
    auto snap = c.snapshot("agent", 60, kNow);
    ASSERT_TRUE(snap);
    EXPECT_EQ((*snap)["inputEventsInRange"], 1);
    EXPECT_EQ((*snap)["totalEventsAllTime"], 0);
    EXPECT_FALSE(c.snapshot("other", 60, kNow));
}

TEST(StreamingCollector, CountsFieldsAndPointsFollowTheRange) {
    StreamingCollector c;
    output(c, "a", 10, kNow);
    output(c, "a", 5, kNow - 2 * kMinute);
    output(c, "b", 40, kNow - 2 * kMinute);
    output(c, "c", 100, kNow - 20 * kMinute); // inside 1h, outside 15m
    output(c, "a", 7, kNow - 2 * 24 * 60 * kMinute);

    // Over 15 minutes the reports at kNow (10) and at two minutes back (5 and 40) are in range.
    // The ones 20 minutes and two days back are out, giving 3 in range of 5 overall.
    auto quarter = *c.snapshot("agent", 15, kNow);
    EXPECT_EQ(quarter["totalEventsInRange"], 3);
    EXPECT_EQ(quarter["totalEventsAllTime"], 5);
    EXPECT_EQ(quarter["eventsPerMinute"], 3.0 / 5);
    ASSERT_EQ(quarter["fields"].size(), 1u);
    const auto& total = quarter["fields"][0];
    EXPECT_EQ(total["field"], "total");
    EXPECT_EQ(total["provenance"], "aggregation:sum");
    // The sum is 10+5+40 = 55, the max is 40 and the count is 3.
    EXPECT_EQ(total["sumOverRange"], 55.0);
    EXPECT_EQ(total["maxOverRange"], 40.0);
    EXPECT_EQ(total["countOverRange"], 3);
    // One point per minute, oldest first; the current minute is the last.
    ASSERT_EQ(total["points"].size(), 15u);
    // Index 14 is the current minute with 10. Index 12 is two minutes back with 5+40 = 45. Index
    // 13 had no reports and reads 0.
    EXPECT_EQ(total["points"][14]["sum"], 10.0);
    EXPECT_EQ(total["points"][12]["sum"], 45.0);
    EXPECT_EQ(total["points"][13]["sum"], 0.0);

    auto hour = *c.snapshot("agent", 60, kNow);
    // Over an hour, the report of 100 from 20 minutes back joins in: 4 events, max 100, sum 55+100
    // = 155.
    EXPECT_EQ(hour["totalEventsInRange"], 4);
    EXPECT_EQ(hour["fields"][0]["maxOverRange"], 100.0);
    EXPECT_EQ(hour["fields"][0]["sumOverRange"], 155.0);
    // A report older than the kept day counts for all time only.
    EXPECT_EQ((*c.snapshot("agent", 1440, kNow))["totalEventsInRange"], 4);
}

TEST(StreamingCollector, TopKeysAreHighestFirstAndTablesAreBounded) {
    StreamingCollector c;
    // Keys get 2, 3, 2 and 1 reports. The expected list puts a (3) first, then b and c, which tie
    // at 2 with b first, then d (1).
    for (const auto& [key, n] : {std::pair{"b", 2}, {"a", 3}, {"c", 2}, {"d", 1}})
        for (int i = 0; i < n; ++i)
            output(c, key, 1, kNow);
    auto snap = *c.snapshot("agent", 60, kNow);
    EXPECT_EQ(snap["topKeys"], json::parse(R"j([{"key": "a", "count": 3},
        {"key": "b", "count": 2}, {"key": "c", "count": 2}, {"key": "d", "count": 1}])j"));
    EXPECT_EQ(snap["trackedKeyCount"], 4);

    StreamingCollector wide;
    // kMaxKeys + 10 distinct keys, each with its own field name, overflow both tables. Tracked
    // keys stop at kMaxKeys and fields at kMaxFields, and topKeys lists 10. Every event still
    // counts in totalEventsInRange.
    for (std::size_t i = 0; i < orvex::agents::kMaxKeys + 10; ++i) {
        std::vector<FieldSample> fields{{"f" + std::to_string(i), "computed", 1}};
        wide.record_output({"agent", "k" + std::to_string(i), fields, kNow});
    }
    auto bounded = *wide.snapshot("agent", 15, kNow);
    EXPECT_EQ(bounded["trackedKeyCount"], orvex::agents::kMaxKeys);
    EXPECT_EQ(bounded["fields"].size(), orvex::agents::kMaxFields);
    EXPECT_EQ(bounded["topKeys"].size(), 10u);
    EXPECT_EQ(bounded["totalEventsInRange"], orvex::agents::kMaxKeys + 10);
}

// Compiles a JSON operator list. On failure it records a non-fatal expectation failure and returns
// an empty Chain, so the remaining cases still run.
orvex::agents::Chain chain_of(const char* operators) {
    auto chain = orvex::agents::compile_chain(json::parse(operators));
    EXPECT_TRUE(chain) << (chain ? "" : chain.error());
    return chain ? *chain : orvex::agents::Chain{};
}

TEST(FieldProvenance, AggregationsPassThroughAndComputedFields) {
    const auto window = chain_of(R"j([{"type": "key_by", "field": "user"},
        {"type": "window", "spec": "tumbling(10s)", "aggregations":
            {"total": "sum(amount)", "n": "count()", "mean": "avg(amount)"}}])j");
    const auto mapped = chain_of(R"j([{"type": "filter", "condition": "amount > 1"},
        {"type": "map", "fields": {"copy": "amount", "score": "1.5"}}])j");
    struct Case {
        const orvex::agents::Chain& chain;
        json output, input;
        std::vector<std::pair<std::string, std::string>> fields; // field → provenance
    };
    // The window case reports only numeric aggregation outputs, n before total; key, window bounds
    // and the null mean are left out. The map case marks amount, unchanged from input, as
    // pass-through and the new fields as computed; text and booleans are skipped. An amount
    // changed from 5 to 6 becomes computed. A non-object output gives no fields.
    const Case cases[] = {
        {window,
         {{"key", "u"},
          {"windowStart", 0},
          {"windowEnd", 10000},
          {"total", 9},
          {"n", 2},
          {"mean", nullptr}},
         json(),
         {{"n", "aggregation:count"}, {"total", "aggregation:sum"}}},
        {mapped,
         {{"amount", 5}, {"label", "x"}, {"flag", true}, {"copy", 5}, {"score", 1.5}},
         {{"amount", 5}, {"label", "x"}, {"flag", true}},
         {{"amount", "pass-through"}, {"copy", "computed"}, {"score", "computed"}}},
        {mapped, {{"amount", 6}}, {{"amount", 5}}, {{"amount", "computed"}}},
        {mapped, "text", "text", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, std::string>> got;
        for (const auto& s : orvex::agents::numeric_fields(c.chain, c.output, c.input))
            got.emplace_back(s.field, s.provenance);
        EXPECT_EQ(got, c.fields) << c.output.dump();
    }
}

} // namespace
