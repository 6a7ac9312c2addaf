// A running streaming agent's state read over HTTP (summary, range scan, filtered and grouped
// queries, point lookup, refusals), and the streaming metrics its outputs feed. Events carry
// their own `timestamp`, so windows open and close by event time alone.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/agent_runtime_helpers.h"

namespace orvex::test {
namespace {

using nlohmann::json;

// Prefix of every state endpoint; the agent id and a /state path are appended to it.
const std::string kState = "/api/orvex/iq/agents/";

// Builds a streaming agent that keys events by user and keeps two values per key and window: n,
// the event count, and total, the sum of amount. Its output topic is the input name plus "-out".
json windowed(const std::string& name, const std::string& input, const char* spec) {
    json ops = {{{"type", "key_by"}, {"field", "user"}},
                {{"type", "window"},
                 {"spec", spec},
                 {"aggregations", {{"n", "count()"}, {"total", "sum(amount)"}}}}};
    return {{"name", name},
            {"engineType", "streaming"},
            {"inputTopic", input},
            {"outputTopic", input + "-out"},
            {"config", {{"operators", ops}}}};
}

// value("key", "") yields an empty string for an entry without a key instead of throwing.
std::vector<std::string> keys_of(const json& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries)
        out.push_back(e.value("key", ""));
    return out;
}

// Each test gets its own server and a running Spend agent fed seven events. t is increased before
// each publish, so the timestamps run from 2000 to 8000 ms. All of them fall in the first tumbling
// window [0, 60000), and no window closes.
class AgentState : public ::testing::Test {
protected:
    // alice 2 events (120), bob 1 (300), carol 3 (90), dave 1 (100), all in the first minute.
    void SetUp() override {
        id = api.create(windowed("Spend", "spend", "tumbling(60s)"));
        ASSERT_EQ(api.start(id)["status"], "running");
        const std::vector<std::pair<std::string, int>> events = {
            {"alice", 50}, {"bob", 300},  {"carol", 20}, {"alice", 70},
            {"carol", 30}, {"dave", 100}, {"carol", 40}};
        std::int64_t t = 1000;
        for (const auto& [user, amount] : events)
            api.publish("spend", {{"user", user}, {"amount", amount}, {"timestamp", t += 1000}});
        // Waits until carol's third event, the last one published, is applied and the summary
        // holds four keys, so tests read state only after every event has landed.
        ASSERT_TRUE(eventually([&] {
            auto res = api.admin.get(kState + id + "/state/value/carol");
            return res.status == 200 && res.json()["value"].value("n", 0) == 3 &&
                   api.admin.get(kState + id + "/state").json().value("totalSize", 0) == 4;
        }));
    }
    // Posts a query and checks the status, but still returns the body on a mismatch so the
    // caller's checks can print it.
    json query(const json& body, int status = 200) {
        auto res = api.admin.post(kState + id + "/state/query", body);
        EXPECT_EQ(res.status, status) << body.dump() << " → " << res.body;
        return res.json();
    }

    // Members are built in declaration order, so server must stay above api, whose client needs
    // the server's port and admin token.
    ServerProcess server;
    AgentApi api{Client(server.port(), admin_token(server.port()))};
    std::string id;
};

// The summary counts one hot entry per key, and the cold store is empty.
TEST_F(AgentState, SummaryScanAndLookupReadTheOpenWindows) {
    auto summary = api.admin.get(kState + id + "/state").json();
    EXPECT_EQ(summary["agentId"], id);
    EXPECT_EQ(summary["queryable"], true);
    EXPECT_EQ(summary["backend"], "sqlite");
    EXPECT_EQ(summary["hotSize"], 4);
    EXPECT_GT(summary["hotBytes"].get<int>(), 0);
    EXPECT_EQ(summary["coldSize"], 0);
    EXPECT_EQ(summary["lastCheckpointId"], -1);

    struct Case {
        std::string params;
        std::vector<std::string> keys;
        bool truncated;
    };
    // Scans run in key order. start is inclusive and may be a prefix ("b" sorts before "bob"),
    // while end is exclusive. truncated is set only when more keys remain beyond the limit, so
    // limit=4 over exactly four keys is not truncated. A start past every key yields an empty
    // list.
    const Case cases[] = {
        {"", {"alice", "bob", "carol", "dave"}, false},
        {"?limit=2", {"alice", "bob"}, true},
        {"?limit=4", {"alice", "bob", "carol", "dave"}, false},
        {"?start=bob&end=dave", {"bob", "carol"}, false}, // end is exclusive
        {"?start=b", {"bob", "carol", "dave"}, false},
        {"?end=bob", {"alice"}, false},
        {"?start=bob&end=dave&limit=1", {"bob"}, true},
        {"?start=zed", {}, false},
    };
    for (const auto& c : cases) {
        auto res = api.admin.get(kState + id + "/state/scan" + c.params);
        ASSERT_EQ(res.status, 200) << c.params << res.body;
        const auto doc = res.json();
        EXPECT_EQ(keys_of(doc["entries"]), c.keys) << c.params;
        EXPECT_EQ(doc["truncated"], c.truncated) << c.params;
        EXPECT_EQ(doc["count"], c.keys.size()) << c.params;
    }

    // Bob's single event at t = 3000 lies in the window [0, 60000). total comes back as 300.0 even
    // though the amount was the integer 300.
    auto bob = api.admin.get(kState + id + "/state/value/bob").json()["value"];
    EXPECT_EQ(bob["windowStart"], 0);
    EXPECT_EQ(bob["windowEnd"], 60000);
    EXPECT_EQ(bob["n"], 1);
    EXPECT_EQ(bob["total"], 300.0);

    // An absent key and an unknown agent both answer 404, on every read path and on the query
    // POST.
    auto missing = api.admin.get(kState + id + "/state/value/zed");
    EXPECT_EQ(missing.status, 404);
    EXPECT_NE(missing.body.find("Key not found"), std::string::npos) << missing.body;
    for (const auto& path : {"/state", "/state/scan", "/state/value/bob"})
        EXPECT_EQ(api.admin.get(kState + "no-such-agent" + path).status, 404) << path;
    EXPECT_EQ(api.admin.post(kState + "no-such-agent/state/query", json::object()).status, 404);
}

// Unlike the query unit test's helper, this one always adds value, so exists clauses are written
// inline below.
json clause(const std::string& field, const std::string& op, const json& value) {
    return {{"field", field}, {"op", op}, {"value", value}};
}

// Filters see each entry's stored fields plus its key. Traced: total > 100 takes alice (120) and
// bob (300) but not dave, whose 100 fails the strict test. not(n > 2 or total < 110) drops carol
// for n = 3 and dave for 100, leaving alice and bob. totalScanned stays 4 whatever matches.
TEST_F(AgentState, QueriesFilterWithTypedValuesAndCombinators) {
    struct Case {
        json filter;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {clause("total", "gt", 100), {"alice", "bob"}},
        {{{"and", {clause("total", "gte", 100), clause("n", "eq", 1)}}}, {"bob", "dave"}},
        {{{"or", {clause("key", "eq", "carol"), clause("total", "eq", 300)}}}, {"bob", "carol"}},
        {{{"not", clause("key", "in", {"alice", "bob"})}}, {"carol", "dave"}},
        {{{"not", {{"or", {clause("n", "gt", 2), clause("total", "lt", 110)}}}}}, {"alice", "bob"}},
        {clause("n", "eq", "1"), {}}, // the text "1" is not the number 1
        {clause("key", "contains", "a"), {"alice", "carol", "dave"}},
        {{{"field", "openWindows"}, {"op", "exists"}}, {"alice", "bob", "carol", "dave"}},
    };
    for (const auto& c : cases) {
        auto doc = query({{"filter", c.filter}});
        EXPECT_EQ(keys_of(doc["entries"]), c.keys) << c.filter.dump();
        EXPECT_EQ(doc["matchedCount"], c.keys.size()) << c.filter.dump();
        EXPECT_EQ(doc["totalScanned"], 4);
        EXPECT_EQ(doc["grouped"], false);
    }
}

// Grouped by n, bob and dave have n = 1, alice has 2 and carol has 3. With avg of total, the n = 1
// group is (300 + 100) / 2 = 200, and group keys come back as text.
TEST_F(AgentState, GroupsCountAndAverageByAField) {
    auto counted = query({{"groupBy", "n"}});
    EXPECT_EQ(counted["grouped"], true);
    EXPECT_EQ(counted["groups"], json::parse(R"j([{"groupKey": "1", "count": 2, "value": 2},
        {"groupKey": "2", "count": 1, "value": 1}, {"groupKey": "3", "count": 1, "value": 1}])j"));

    auto averaged = query({{"groupBy", "n"}, {"aggregate", "avg"}, {"aggregateField", "total"}});
    EXPECT_EQ(averaged["groups"], json::parse(R"j([{"groupKey": "1", "count": 2, "value": 200.0},
        {"groupKey": "2", "count": 1, "value": 120.0},
        {"groupKey": "3", "count": 1, "value": 90.0}])j"));
    EXPECT_EQ(averaged["matchedCount"], 4);
}

// Each refused request answers 400 with the reason in its body. A non-numeric scan limit and an
// unknown metrics range are refused too, and the scan taken before matches the one taken after.
TEST_F(AgentState, BadQueriesAreRefusedAndChangeNothing) {
    const auto before = api.admin.get(kState + id + "/state/scan").json();
    // Eight nots around the clause make a filter nine levels deep, one past the accepted maximum.
    json nine = clause("n", "gt", 0);
    for (int level = 2; level <= 9; ++level)
        nine = {{"not", nine}};
    struct Case {
        json body;
        std::string says;
    };
    const Case cases[] = {
        {{{"filter", clause("n", "between", 1)}}, "between"},
        {{{"filter", nine}}, "deeper than 8"},
        {{{"groupBy", "n"}, {"aggregate", "sum"}}, "aggregate=sum requires an aggregate field"},
    };
    for (const auto& c : cases) {
        auto doc = query(c.body, 400);
        EXPECT_NE(doc.dump().find(c.says), std::string::npos) << doc.dump();
    }
    EXPECT_EQ(api.admin.get(kState + id + "/state/scan?limit=many").status, 400);
    EXPECT_EQ(api.admin.get("/api/orvex/streaming/agents/" + id + "/metrics?range=2h").status, 400);
    EXPECT_EQ(api.admin.get(kState + id + "/state/scan").json(), before);
}

// A rules agent, never started and holding no window state, reports queryable false and size 0.
// Its scan answers with an empty list rather than an error.
TEST_F(AgentState, AgentsWithoutStateAreNotQueryable) {
    const auto rules = api.create({{"name", "Quiet rules"},
                                   {"inputTopic", "quiet"},
                                   {"outputTopic", "quiet-out"},
                                   {"config", {{"rules", json::array()}}}});
    auto summary = api.admin.get(kState + rules + "/state").json();
    EXPECT_EQ(summary["queryable"], false);
    EXPECT_EQ(summary["totalSize"], 0);
    EXPECT_EQ(api.admin.get(kState + rules + "/state/scan").json()["entries"], json::array());
}

// Closed windows count as outputs. The four first-minute windows, then bob's and alice's second
// minute, then alice's third give 4 + 2 + 1 = 7 outputs, hence topKeys alice 3, bob 2, carol 1,
// dave 1. Inputs are the seven setup events plus these four, 11. total sums to 120 + 300 + 90 +
// 100 + 1 + 1 + 1 = 613, with a maximum of 300. n's countOverRange equals the seven outputs, not
// the sum of n (10).
TEST_F(AgentState, MetricsCountClosedWindowsPerKeyWithTheirFields) {
    const auto metrics = "/api/orvex/streaming/agents/" + id + "/metrics";
    // Only outputs and inputs are tracked: an agent that has processed nothing is unknown.
    const auto idle = api.create(windowed("Idle", "idle", "tumbling(10s)"));
    EXPECT_EQ(api.admin.get("/api/orvex/streaming/agents/" + idle + "/metrics").status, 404);

    // Later events close windows: every key's first minute at 61 s, then alice's and bob's
    // second minute at 121 s, then alice's third at 181 s (each of those windows totals 1).
    const std::vector<std::pair<std::string, std::int64_t>> later = {
        {"bob", 61000}, {"alice", 62000}, {"alice", 121000}, {"alice", 181000}};
    for (const auto& [user, t] : later)
        api.publish("spend", {{"user", user}, {"amount", 1}, {"timestamp", t}});
    json snap;
    // snap is kept outside the lambda so the last reply can be printed if the wait gives up.
    // Waiting for totalEventsAllTime 7 means every window close has been recorded.
    ASSERT_TRUE(eventually([&] {
        auto res = api.admin.get(metrics + "?range=15m");
        snap = res.json();
        return res.status == 200 && snap.value("totalEventsAllTime", 0) == 7;
    })) << snap.dump();
    EXPECT_EQ(snap["agentName"], "Spend");
    EXPECT_EQ(snap["source"], "streaming-collector");
    EXPECT_EQ(snap["totalEventsInRange"], 7);
    EXPECT_EQ(snap["inputEventsInRange"], 11);
    EXPECT_EQ(snap["trackedKeyCount"], 4);
    EXPECT_EQ(snap["topKeys"], json::parse(R"j([{"key": "alice", "count": 3},
        {"key": "bob", "count": 2}, {"key": "carol", "count": 1}, {"key": "dave", "count": 1}])j"));
    std::map<std::string, json> fields;
    for (const auto& f : snap["fields"])
        fields[f["field"]] = f;
    ASSERT_TRUE(fields.contains("total") && fields.contains("n")) << snap["fields"].dump();
    EXPECT_EQ(fields["total"]["provenance"], "aggregation:sum");
    EXPECT_EQ(fields["total"]["sumOverRange"], 120.0 + 300 + 90 + 100 + 1 + 1 + 1);
    EXPECT_EQ(fields["total"]["maxOverRange"], 300.0);
    EXPECT_EQ(fields["n"]["provenance"], "aggregation:count");
    EXPECT_EQ(fields["n"]["countOverRange"], 7);
    // A 15-minute range yields 15 points for n.
    EXPECT_EQ(fields["n"]["points"].size(), 15u);
    // The default range is the last hour.
    EXPECT_EQ(api.admin.get(metrics).json()["totalEventsInRange"], 7);
}

} // namespace
} // namespace orvex::test
