/*
 * Checks the stream engine end to end. `compile_chain` turns a JSON operator list into a `Chain`,
 * and `stream_step` and `stream_flush` push events through that chain. A `WindowState` is moved
 * into each call and the returned state replaces it, so window contents and the watermark carry
 * from one call to the next. Window results come out once event time, or a flush time, passes a
 * window's end. Other tests check the state's JSON round trip, the refusal of malformed state, the
 * errors for operators the engine does not run, and the messages of `check_operator_chain`, which
 * validates against a wider catalogue.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "agents/engine/operator_check.h"
#include "agents/engine/stream.h"

namespace {

using nlohmann::json;
using orvex::agents::Chain;
using orvex::agents::WindowState;

// Compiles the JSON text. On failure it records a test failure with the compiler's error and
// returns an empty `Chain`, so the test goes on instead of dereferencing an error.
Chain chain_of(const char* operators) {
    auto chain = orvex::agents::compile_chain(json::parse(operators));
    // The conditional calls `error()` only when compilation failed; on success it streams an empty
    // string.
    EXPECT_TRUE(chain) << (chain ? "" : chain.error());
    return chain ? *chain : Chain{};
}

// Feeds the events (each with its own `timestamp`) and collects everything emitted.
struct Feed {
    // Holds a reference, so the `Chain` must outlive the `Feed`. Every test declares the chain as
    // a local before the `Feed` built from it.
    const Chain& chain;
    WindowState state{};
    std::vector<json> out{};

    // `now` defaults to 0. Tests that put a `timestamp` in each event leave it there; the session
    // tests pass `now` instead, and the window start of 1000 shows that it then serves as the
    // event's time.
    void feed(json event, std::int64_t now = 0) {
        // The state is moved in and the returned state takes its place, so the moved-from value is
        // never read.
        auto r = orvex::agents::stream_step(chain, std::move(state), event, now);
        state = std::move(r.state);
        out.insert(out.end(), r.emitted.begin(), r.emitted.end());
    }
    // Closes every window whose end is at or before `now`. In the session test, `flush(74999)`
    // leaves a session ending at 75000 open, and `flush(75000)` emits it.
    void flush(std::int64_t now) {
        auto r = orvex::agents::stream_flush(chain, std::move(state), now);
        state = std::move(r.state);
        out.insert(out.end(), r.emitted.begin(), r.emitted.end());
    }
};

// The filter's AND needs both conditions. The map adds each listed field to the event and keeps
// the originals: a bare name copies a field, a quoted `'eu'` becomes a string, `1.5` becomes a
// number, a dotted path reads a nested field, and a name that is absent yields null.
TEST(StreamChain, FilterThenMapPassesEventsThrough) {
    Chain chain = chain_of(R"j([
        {"type": "filter", "condition": "amount > 100 AND country == \"FR\""},
        {"type": "map", "fields": {"total": "amount", "region": "'eu'", "score": "1.5",
                                   "tier": "customer.tier", "absent": "nope"}}
    ])j");
    Feed run{chain};
    // Fails `amount > 100`.
    run.feed({{"amount", 50}, {"country", "FR"}});
    // Fails the country test, so only the third event reaches the map.
    run.feed({{"amount", 500}, {"country", "DE"}});
    run.feed({{"amount", 300}, {"country", "FR"}, {"customer", {{"tier", "gold"}}}});
    ASSERT_EQ(run.out.size(), 1u);
    EXPECT_EQ(run.out[0],
              json::parse(R"j({"amount": 300, "country": "FR", "customer": {"tier": "gold"},
        "total": 300, "region": "eu", "score": 1.5, "tier": "gold", "absent": null})j"));
}

// Tumbling 10 s windows start at multiples of 10 000 ms. The event at 9999 still counts toward a's
// window [0, 10 000), while the one at 10 000 opens a's next window.
TEST(StreamChain, TumblingCountPerKey) {
    Chain chain = chain_of(R"j([
        {"type": "key_by", "field": "user"},
        {"type": "window", "spec": "tumbling(10s)", "aggregations": {
    "n" : "count()"}}
    ])j");
    Feed run{chain};
    for (auto [user, t] : std::vector<std::pair<const char*, int>>{
             {"a", 1000}, {"b", 2000}, {"a", 9999}, {"a", 10000}}) {
        // Each event carries its own `timestamp`, so `now` stays at its default of 0.
        run.feed({{"user", user}, {"timestamp", t}});
    }
    // The event at 10 000 ms closes [0, 10 000) for every key; nothing later is closed yet.
    ASSERT_EQ(run.out.size(), 2u);
    // a's first window holds the events at 1000 and 9999, so n is 2.
    EXPECT_EQ(run.out[0], json({{"key", "a"}, {"windowStart", 0}, {"windowEnd", 10000}, {"n", 2}}));
    EXPECT_EQ(run.out[1], json({{"key", "b"}, {"windowStart", 0}, {"windowEnd", 10000}, {"n", 1}}));
    // Adds nothing: the output only grows by a's second window after the flush.
    run.feed({{"user", "b"}, {"timestamp", 5000}}); // late: its window has closed
    run.flush(20000);
    // The flush at 20 000 reaches the end of a's window [10 000, 20 000), which holds only the
    // event at 10 000.
    ASSERT_EQ(run.out.size(), 3u);
    EXPECT_EQ(run.out[2],
              json({{"key", "a"}, {"windowStart", 10000}, {"windowEnd", 20000}, {"n", 1}}));
    // Once every window of every key has closed, no key entry stays in the state.
    EXPECT_TRUE(run.state.keys.empty());
}

// With a size of 10 s and a slide of 5 s, windows start at multiples of 5000. Each event therefore
// lies in two of them; 2000 lies in [-5000, 5000) and in [0, 10 000).
TEST(StreamChain, SlidingSumCoversOverlappingWindows) {
    Chain chain = chain_of(R"j([{"type": "window", "spec": "sliding(10s, 5s)",
                                 "aggregations": {
    "total" : "sum(amount)"}}])j");
    Feed run{chain};
    // Sums traced: [0, 10 000) gets 1 + 10 = 11, [5000, 15 000) gets 10 + 100 = 110, and [10 000,
    // 20 000) gets only 100.
    run.feed({{"amount", 1}, {"timestamp", 2000}});    // [-5,5) [0,10)
    run.feed({{"amount", 10}, {"timestamp", 7000}});   // [0,10) [5,15); closes [-5,5)
    run.feed({{"amount", 100}, {"timestamp", 12000}}); // [5,15) [10,20); closes [0,10)
    // Closes the last two windows, which end at 15 000 and 20 000.
    run.flush(20000);
    std::vector<std::tuple<std::int64_t, std::int64_t, double>> got;
    for (const json& r : run.out)
        got.emplace_back(r["windowStart"], r["windowEnd"], r["total"]);
    EXPECT_EQ(got, (std::vector<std::tuple<std::int64_t, std::int64_t, double>>{
                       {-5000, 5000, 1}, {0, 10000, 11}, {5000, 15000, 110}, {10000, 20000, 100}}));
}

// The camel-case `keyBy` is accepted alongside `key_by`. A session ends a gap after its last
// event, here 45 000 + 30 000 = 75 000, which becomes its `windowEnd`.
TEST(StreamChain, SessionClosesAfterTheGap) {
    Chain chain = chain_of(R"j([{"type": "keyBy", "field": "user"},
        {"type": "window", "spec": "session(30s)", "aggregations": {
    "clicks" : "count()"}}])j");
    Feed run{chain};
    // No `timestamp` field, so `now` gives the event time.
    run.feed({{"user", "a"}}, 1000);
    run.feed({{"user", "a"}}, 20000); // within the gap: same session
    // The session so far ends at 20 000 + 30 000 = 50 000, which is still past 49 999.
    run.flush(49999);                 // 29 999 ms of silence: still open
    EXPECT_TRUE(run.out.empty());
    run.feed({{"user", "a"}, {"timestamp", 45000}}); // event time extends it
    run.flush(74999);
    EXPECT_TRUE(run.out.empty());
    run.flush(75000);
    ASSERT_EQ(run.out.size(), 1u);
    EXPECT_EQ(run.out[0],
              json({{"key", "a"}, {"windowStart", 1000}, {"windowEnd", 75000}, {"clicks", 3}}));
}

// Without a key operator every event shares one key, which appears as an empty string in the
// results.
TEST(StreamChain, SessionTakesOutOfOrderEventsWithinItsGap) {
    Chain chain = chain_of(R"j([{"type": "window", "spec": "session(10s)",
                                 "aggregations": {"n": "count()", "top": "max(v)"}}])j");
    Feed run{chain};
    // Opens a session covering [0, 10 000).
    run.feed({{"v", 1}, {"timestamp", 0}});
    run.feed({{"v", 3}, {"timestamp", 15000}}); // past the gap: a new session,
    ASSERT_EQ(run.out.size(), 1u);              // and [0, 10 s) closes
    EXPECT_EQ(run.out[0]["n"], 1);
    run.feed({{"v", 2}, {"timestamp", 30000}}); // closes [15 s, 25 s)
    // Extends the open session to 36 000 + 10 000 = 46 000.
    run.feed({{"v", 9}, {"timestamp", 36000}});
    // Falls between the session's start and end, so it joins the session without moving its end.
    // The result counts three events, and max takes 9 from the event at 36 000.
    run.feed({{"v", 4}, {"timestamp", 31000}}); // out of order, still inside [30 s, 46 s)
    run.flush(100000);
    ASSERT_EQ(run.out.size(), 3u);
    EXPECT_EQ(
        run.out[2],
        json({{"key", ""}, {"windowStart", 30000}, {"windowEnd", 46000}, {"n", 3}, {"top", 9.0}}));
}

// A 1 m window is [0, 60 000). Numeric aggregates read only numeric values. The sum is 4 − 2 + 10
// = 12, and the mean is 12 / 3 = 4, since it divides by the three numbers rather than by the four
// events. `distinct_count` and `distinctCount` both count "a", "b" and 7 as three values. The
// average of a field that never appears is null.
TEST(StreamChain, AggregationsOverOneWindow) {
    Chain chain = chain_of(R"j([{"type": "window", "spec": "tumbling(1m)", "aggregations": {
    "n" : "count()",
          "total" : "sum(p.amount)",
                    "mean" : "avg(p.amount)",
                             "low" : "min(p.amount)",
                                     "high" : "max(p.amount)",
                                              "users" : "distinct_count(user)",
                                                        "users2" : "distinctCount(user)",
                                                                   "none" : "avg(missing)"}}])j");
    Feed run{chain};
    run.feed({{"p", {{"amount", 4}}}, {"user", "a"}}, 1000);
    run.feed({{"p", {{"amount", -2}}}, {"user", "b"}}, 2000);
    run.feed({{"p", {{"amount", "n/a"}}}, {"user", "a"}}, 3000); // counted, not summed
    // The number 7 is a user value distinct from the strings.
    run.feed({{"p", {{"amount", 10}}}, {"user", 7}}, 4000);
    // Reaches the window end of 60 000, so the single window closes.
    run.flush(60000);
    ASSERT_EQ(run.out.size(), 1u);
    const json& r = run.out[0];
    EXPECT_EQ(r["n"], 4);
    EXPECT_EQ(r["total"], 12.0);
    EXPECT_EQ(r["mean"], 4.0);
    EXPECT_EQ(r["low"], -2.0);
    EXPECT_EQ(r["high"], 10.0);
    EXPECT_EQ(r["users"], 3);
    EXPECT_EQ(r["users2"], 3);
    EXPECT_TRUE(r["none"].is_null());
}

// Operators after the window act on the emitted records. The filter reads the aggregate `n`,
// dropping b's window with n = 1, and the map copies the record's `key` into `user`.
TEST(StreamChain, FilterAndMapAfterTheWindowActOnResults) {
    Chain chain = chain_of(R"j([{"type": "keyBy", "field": "k"},
        {"type": "window", "spec": "tumbling(10s)", "aggregations": {
    "n" : "count()"}},
        {"type": "filter", "condition": "n >= 2"}, {"type": "map", "fields": {"user": "key"}}])j");
    Feed run{chain};
    run.feed({{"k", "a"}}, 1);
    run.feed({{"k", "a"}}, 2);
    run.feed({{"k", "b"}}, 3);
    // Both events of key a and the one of key b fall in [0, 10 000), which the flush closes.
    run.flush(10000);
    ASSERT_EQ(run.out.size(), 1u);
    EXPECT_EQ(run.out[0]["user"], "a");
}

// One feed keeps its state in memory; the other turns it into JSON text and parses it back after
// every event. Both must hold equal state and produce equal results.
TEST(StreamChain, StateSurvivesAJsonRoundTrip) {
    Chain chain = chain_of(R"j([{"type": "keyBy", "field": "k"},
        {"type": "window", "spec": "tumbling(10s)",
         "aggregations": {
    "n" : "count()", "s" : "sum(v)", "lo" : "min(v)", "d" : "distinct_count(v)"}}])j");
    Feed straight{chain};
    Feed stored{chain};
    const std::vector<json> events = {{{"k", "a"}, {"v", 3}},
                                      {{"k", "b"}, {"v", 1}},
                                      {{"k", "a"}, {"v", 3}},
                                      {{"k", "a"}, {"v", -1}}};
    for (std::size_t i = 0; i < events.size(); ++i) {
        // Times 1000 to 4000 all lie in the window [0, 10 000).
        auto t = static_cast<std::int64_t>(1000 * (i + 1));
        straight.feed(events[i], t);
        stored.feed(events[i], t);
        // Through text, as the runner keeps it in SQLite.
        auto back = WindowState::from_json(json::parse(stored.state.to_json().dump()));
        // Stops the test if parsing fails, before `*back` is dereferenced.
        ASSERT_TRUE(back) << back.error();
        stored.state = std::move(*back);
    }
    EXPECT_EQ(stored.state.to_json(), straight.state.to_json());
    straight.flush(10000);
    stored.flush(10000);
    ASSERT_EQ(stored.out.size(), 2u);
    EXPECT_EQ(stored.out, straight.out);
    // Key a saw v = 3, 3 and −1: n = 3, s = 5, lo = −1, and d = 2 distinct values.
    EXPECT_EQ(stored.out[0], json({{"key", "a"},
                                   {"windowStart", 0},
                                   {"windowEnd", 10000},
                                   {"n", 3},
                                   {"s", 5.0},
                                   {"lo", -1.0},
                                   {"d", 2}}));
}

TEST(StreamChain, MalformedStateIsRefused) {
    // The candidates are a list instead of an object, a state without `watermark`, a key mapped to
    // a number instead of a list, a window entry without `end`, and a window entry whose
    // accumulator list holds an object. Each must make `from_json` fail.
    for (const char* state :
         {R"j([])j", R"j({"keys": {}})j", R"j({"watermark": 0, "keys": {"a": 1}})j",
          R"j({"watermark": 0, "keys": {"a": [{"start": 0, "acc": []}]}})j",
          R"j({"watermark": 0, "keys": {"a": [{"start": 0, "end": 1,
                                  "acc": [{"count": 1}]}]}})j"}) {
        EXPECT_FALSE(WindowState::from_json(json::parse(state))) << state;
    }
}

// `compile_chain` refuses what the engine cannot execute, naming the operator by its one-based
// position and type. A `pattern` operator is reported as `cep`. After a window, a second window or
// a key operator is refused, while the earlier test shows that filter and map are run there.
TEST(StreamChain, WhatTheServerDoesNotRunIsNamed) {
    struct Case {
        const char* operators;
        const char* expected;
    };
    const Case cases[] = {
        {R"j([{"type": "filter", "condition": "true"}, {"type": "pattern", "sequence": [{}]}])j",
         "operator #2 (cep) is not run by this server"},
        {R"j([{"type": "iterative", "maxIterations": 5}])j", "operator #1 (iterative) is not run"},
        {R"j([{"type": "window", "spec": "tumbling(1s)"}, {"type": "window", "spec": "tumbling(2s)"}])j",
         "operator #2 (window) is not run by this server after a window"},
        {R"j([{"type": "window", "spec": "tumbling(1s)"}, {"type": "keyBy", "field": "k"}])j",
         "operator #2 (keyBy) is not run by this server after a window"},
        {R"j([{"type": "window", "spec": "hopping(1s)"}])j",
         "operator #1 (window): spec 'hopping(1s)'"},
        {R"j([{"type": "window", "spec": "tumbling(1s)", "aggregations": {"m": "median(x)"}}])j",
         "aggregation 'median(x)' is not"},
        {R"j([{"type": "window", "spec": "tumbling(1s)", "aggregations": {"m": "sum()"}}])j",
         "aggregation 'sum()' needs a field"},
        {R"j([{"type": "window", "spec": "tumbling(1s)", "trigger": {"type": "early", "period": "1s"}}])j",
         "operator #1 (window): trigger"},
        {R"j([{"type": "filter", "condition": "amount >>> 1"}])j",
         "operator #1 (filter): condition 'amount >>> 1' does not parse"},
        {R"j([{"type": "filter"}])j", "missing required field \"condition\""},
    };
    // Each case must fail, and its error must contain the expected text as a substring, so fuller
    // messages still pass.
    for (const auto& c : cases) {
        auto chain = orvex::agents::compile_chain(json::parse(c.operators));
        ASSERT_FALSE(chain) << c.operators;
        EXPECT_NE(chain.error().find(c.expected), std::string::npos)
            << "got: " << chain.error() << "\nwanted: " << c.expected;
    }
}

// Accepted forms include durations in ms, s, m and h, a trigger given as the string `ontime` or as
// an object with that type, and aggregate names in capitals.
TEST(StreamChain, WindowSpecsAndTriggersItRuns) {
    for (const char* operators : {
             R"j([{"type": "window", "spec": "tumbling(500ms)"}])j",
             R"j([{"type": "window", "spec": "sliding(2m, 30s)", "trigger": "ontime"}])j",
             R"j([{"type": "window", "spec": "sliding(60s)", "trigger": {"type": "ontime"}}])j",
             R"j([{"type": "window", "spec": "session(1h)", "aggregations": {"a": "AVG(x)"}}])j",
         }) {
        auto chain = orvex::agents::compile_chain(json::parse(operators));
        EXPECT_TRUE(chain) << operators << ": " << (chain ? "" : chain.error());
    }
    auto sliding = orvex::agents::compile_chain(
        json::parse(R"j([{"type": "window", "spec": "sliding(2m, 30s)"}])j"));
    ASSERT_TRUE(sliding);
    // 2 m converts to 120 000 ms.
    EXPECT_EQ(sliding->window->size_ms, 120000);
    EXPECT_EQ(sliding->window->slide_ms, 30000);
    auto half = orvex::agents::compile_chain(
        json::parse(R"j([{"type": "window", "spec": "sliding(60s)"}])j"));
    ASSERT_TRUE(half);
    // With one argument, the slide defaults to half the size: 60 s gives 30 000 ms.
    EXPECT_EQ(half->window->slide_ms, 30000);
}

// `check_operator_chain` validates against the whole operator catalogue, including types the
// stream engine refuses. Type names match regardless of case, hyphens and underscores, as
// `Flat-Map`, `KEY_BY` and `stream_table_cdc_join` show.
TEST(OperatorCheck, CatalogueRules) {
    struct Case {
        const char* operators;
        const char* expected; // nullptr: valid
    };
    const Case cases[] = {
        {R"j([{"type": "Flat-Map", "splitField": "x"}, {"type": "KEY_BY", "field": "u"},
             {"type": "stream_table_cdc_join", "source": "s", "keyField": "id"},
             {"type": "distinct", "key": ["a"]}, {"type": "fanout", "arrayField": "a", "elementField": "e"},
             {"type": "iterative", "maxIterations": 3, "name": "loop"}])j",
         nullptr},
        {R"j({"type": "filter"})j", "operators must be a list"},
        {R"j([3])j", "Operator at index 0 must be a JSON object, got number."},
        {R"j([{"condition": "x"}])j", "Operator at index 0 is missing a string \"type\" field."},
        {R"j([{"type": "teleport"}])j",
         "Operator #1 has unknown type \"teleport\" — valid types: filter, map,"},
        {R"j([{"type": "keyBy", "feild": "u"}])j",
         "Operator #1 (keyBy): unknown field \"feild\" — did you mean \"field\"?"},
        {R"j([{"type": "keyBy", "field": "u", "colour": 1}])j",
         "Operator #1 (keyBy): unknown field \"colour\" — valid fields: field"},
        {R"j([{"type": "window"}])j", "Operator #1 (window): missing required field \"spec\"."},
        {R"j([{"type": "window", "spec": 5}])j",
         "Operator #1 (window): field \"spec\" — expected string, got number"},
        {R"j([{"type": "map", "fields": {"k": 1}}])j",
         "expected all values to be strings, \"k\" is number"},
        {R"j([{"type": "mlPredict", "model": "m", "inputFields": [], "outputField": "o"}])j",
         "field \"inputFields\" — expected non-empty array"},
        {R"j([{"type": "map"}])j", "Operator #1 (map): map operator does nothing"},
        {R"j([{"type": "enrichAsync", "url": "http://x", "ordering": "random"}])j",
         "ordering must be"},
        {R"j([{"type": "enrichAsync", "url": " "}])j", "url must not be blank"},
        {R"j([{"type": "branch", "branches": [{"condition": "x", "topic": ""}]}])j",
         "each branch needs"},
        {R"j([{"type": "broadcastJoin", "joinKeyField": "id", "refreshMode": "hourly"}])j",
         "refreshMode must be"},
        {R"j([{"type": "cdcJoin", "source": "s"}])j", "joinKey (or keyField) must not be blank"},
        {R"j([{"type": "mcpCall", "tool": "t", "args": [1]}])j", "args must be an object"},
        {R"j([{"type": "bandit", "arms": ["a"], "epsilon": 1.5}])j",
         "epsilon must be within [0, 1]"},
        {R"j([{"type": "bandit", "arms": ["a"], "policy": "greedy"}])j", "policy must be"},
        {R"j([{"type": "reduce", "function": "sum"}])j", "function sum needs \"field\""},
        {R"j([{"type": "reduce", "function": "median", "field": "x"}])j",
         "function must be one of"},
        {R"j([{"type": "aggregate", "aggregations": {}}])j", "aggregations must not be empty"},
        {R"j([{"type": "dedup", "key": ""}])j",
         "key must be a non-blank string or a non-empty list"},
        {R"j([{"type": "join", "leftTopic": "a", "rightTopic": "b", "window": "1m", "joinType": "outer"}])j",
         "joinType must be"},
        {R"j([{"type": "process", "timeout": 0}])j", "timeout must be positive"},
        {R"j([{"type": "process", "timeout": "5s", "timer": "sundial"}])j", "timer must be"},
        {R"j([{"type": "filter"}, {"type": "keyBy"}])j",
         "• Operator #1 (filter): missing required field \"condition\".\n• Operator #2 "
         "(keyBy): missing"},
    };
    for (const auto& c : cases) {
        auto result = orvex::agents::check_operator_chain(json::parse(c.operators));
        // A null `expected` marks a chain that must pass.
        if (c.expected == nullptr) {
            EXPECT_TRUE(result) << c.operators << ": " << (result ? "" : result.error());
            continue;
        }
        ASSERT_FALSE(result) << c.operators;
        EXPECT_NE(result.error().find(c.expected), std::string::npos)
            << "got: " << result.error() << "\nwanted: " << c.expected;
    }
}

} // namespace
