// Running agents against the real binary: rule agents route what is published to their input
// topic, streaming agents count per key, offsets and state survive stops and restarts, and
// agents that cannot run are put in "error" with the reason.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "agents/runtime/runtime_repo.h"
#include "store/db.h"
#include "support/agent_runtime_helpers.h"
#include "support/fake_http.h"

namespace orvex::test {
namespace {

using nlohmann::json;

// The agent's stored state of one scope, read from the server's database as the state inspector
// will read it.
json stored_state(const std::filesystem::path& dir, const std::string& agent_id,
                  const std::string& scope) {
    // The database file in the data directory is opened directly, even while the server is
    // running. A failed open or a missing state gives a null json.
    auto db = store::Db::open(dir / "orvex.db");
    if (!db) return json();
    store::RuntimeRepo repo(**db);
    auto state = repo.state(agent_id, scope);
    return state ? *state : json();
}

// This is used after a restart in place of admin_token. A failed login is reported, and the token
// then comes back empty.
std::string login(std::uint16_t port) {
    auto res = Client(port).post("/api/auth/login",
                                 {{"username", kAdminName}, {"password", kAdminPassword}});
    EXPECT_EQ(res.status, 200) << res.body;
    return res.json().value("accessToken", "");
}

class RunningAgents : public ::testing::Test {
protected:
    ServerProcess server;
    AgentApi api{Client(server.port(), admin_token(server.port()))};
};

// Without a target, the emit goes to the agent's outputTopic. The data fields are added to the
// event, which is why "big" outputs gain "tier": "gold" in the expected payloads.
json emit(const std::string& target = {}, const json& data = json::object()) {
    json a = {{"type", "emit"}, {"data", data}};
    if (!target.empty()) a["target"] = target;
    return a;
}

// The value defaults to the string "1". The refund rule passes "2".
json state_action(const std::string& op, const std::string& key, const json& value = "1") {
    return {{"type", "set_state"}, {"operation", op}, {"key", key}, {"value", value}};
}

// Stored out of priority order, so that a runner taking the stored order routes differently.
json routing_rules(const std::string& p) {
    // Rule "mid" (priority 5) is listed before "big" (priority 10), and the default rule has
    // priority -1 so it fires only when nothing else matched.
    return json::array({
        {{"condition", "amount > 100"},
         {"label", "mid"},
         {"priority", 5},
         {"actions", {emit(), state_action("increment", "large")}}},
        {{"condition", "amount > 1000"},
         {"label", "big"},
         {"priority", 10},
         {"actions",
          {emit(p + "-big", {{"tier", "gold"}}), state_action("set", "lastTier", "gold")}}},
        {{"condition", "status == \"refund\""},
         {"label", "refund"},
         {"priority", 1},
         {"actions", {state_action("decrement", "large", "2")}}},
        {{"condition", "status == \"void\""},
         {"label", "void"},
         {"priority", 1},
         {"actions", {state_action("clear", "large")}}},
        {{"condition", "default"}, {"priority", -1}, {"actions", {emit(p + "-rest")}}},
    });
}

TEST_F(RunningAgents, RuleAgentsRouteEventsByPriorityDefaultAndStopOnFirstMatch) {
    const auto first =
        api.create({{"name", "First match"},
                    {"inputTopic", "orders"},
                    {"outputTopic", "a-out"},
                    {"config", {{"stopOnFirstMatch", true}, {"rules", routing_rules("a")}}}});
    const auto every =
        api.create({{"name", "Every match"},
                    {"inputTopic", "orders"},
                    {"outputTopic", "b-out"},
                    {"config", {{"stopOnFirstMatch", false}, {"rules", routing_rules("b")}}}});
    ASSERT_EQ(api.start(first)["status"], "running");
    ASSERT_EQ(api.start(every)["status"], "running");

    struct Case {
        json event;
        std::vector<std::string> first; // where each agent's outputs go, in order
        std::vector<std::string> every;
    };
    // Tracing the cases: n1 (5000) matches big and mid, so first-match emits to big only while
    // every-match emits to big and then out. n2 (void) only clears state, and because a rule
    // matched, the default does not fire. n6 (200, refund) matches mid before refund. Plain text
    // matches no condition and goes to rest.
    const Case cases[] = {
        {{{"n", 1}, {"amount", 5000}}, {"big"}, {"big", "out"}},
        {{{"n", 2}, {"amount", 10}, {"status", "void"}}, {}, {}},
        {{{"n", 3}, {"amount", 500}}, {"out"}, {"out"}},
        {{{"n", 4}, {"amount", 50}}, {"rest"}, {"rest"}},
        {"plain text, not JSON", {"rest"}, {"rest"}},
        {{{"n", 6}, {"amount", 200}, {"status", "refund"}}, {"out"}, {"out"}},
        {{{"n", 7}, {"amount", 20}}, {"rest"}, {"rest"}},
    };
    std::map<std::string, std::vector<json>> expected;
    for (const auto& c : cases) {
        api.publish("orders", c.event);
        // "out" stands for each agent's outputTopic, a-out or b-out. The other names are the emit
        // targets built from the prefix.
        for (const auto& [prefix, where] : {std::pair{"a-", c.first}, std::pair{"b-", c.every}}) {
            for (const auto& to : where) {
                json payload = c.event;
                if (to == "big") payload["tier"] = "gold";
                expected[prefix + to].push_back(payload);
            }
        }
    }
    // Events are taken in order: once the last one is out, every earlier one has been handled.
    ASSERT_TRUE(eventually([&] {
        // n7 goes to rest for both agents, so reaching the expected rest counts means every case
        // has been handled.
        return api.values("a-rest").size() == expected["a-rest"].size() &&
               api.values("b-rest").size() == expected["b-rest"].size();
    }));
    for (const char* topic : {"a-out", "a-big", "a-rest", "b-out", "b-big", "b-rest"})
        EXPECT_EQ(api.values(topic), expected[topic]) << topic;

    // Trace for first-match: n1 stops at big, setting lastTier to gold. n2 clears large. n3 and n6
    // each take mid, so large ends at 2. For every-match: n1 gives 1, n2 clears it, n3 gives 1,
    // then n6 increments to 2 and refund decrements by 2, leaving 0.
    EXPECT_EQ(stored_state(server.data_dir(), first, "rule"),
              json({{"large", 2}, {"lastTier", "gold"}}));
    EXPECT_EQ(stored_state(server.data_dir(), every, "rule"),
              json({{"large", 0}, {"lastTier", "gold"}}));
    // No rule in either agent emits to "orders-output", so it stays empty.
    EXPECT_TRUE(api.values("orders-output").empty());
}

// A rule written with a single "action": "emit" string emits the matching event unchanged and
// keeps its key.
TEST_F(RunningAgents, TheWizardsDefaultRuleEmitsOnlyTheMatchingEvent) {
    const auto id =
        api.create({{"name", "Threshold"},
                    {"engineType", "rule-based"},
                    {"inputTopic", "orders"},
                    {"outputTopic", "orders-output"},
                    {"config",
                     {{"stopOnFirstMatch", true},
                      {"rules", {{{"condition", "amount > 100"}, {"action", "emit"}}}}}}});
    ASSERT_EQ(api.start(id)["status"], "running");
    // lastActive stays null after start until the agent has taken an event.
    EXPECT_TRUE(api.agent(id)["lastActive"].is_null());
    api.publish("orders", {{"orderId", "ord-1"}, {"amount", 50}}, "ord-1");
    api.publish("orders", {{"orderId", "ord-2"}, {"amount", 150}}, "ord-2");
    ASSERT_TRUE(eventually([&] { return !api.events("orders-output").empty(); }));
    const auto out = api.events("orders-output");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]["key"], "ord-2");
    // The output value is a string holding JSON, so it is parsed before its fields are compared.
    const auto value = json::parse(out[0]["value"].get<std::string>());
    EXPECT_EQ(value["orderId"], "ord-2");
    EXPECT_EQ(value["amount"], 150);
    EXPECT_TRUE(api.agent(id)["lastActive"].is_string());
}

TEST(AgentOffsets, AStoppedAgentConsumesNothingAndResumesWhereItStoppedAlsoAfterARestart) {
    const auto dir = make_temp_dir("orvex-agent-offsets");
    // The condition "true" matches every event, so this agent copies each one to its output.
    const json copy_all = {{"rules", {{{"condition", "true"}, {"actions", {emit()}}}}}};
    std::string copier, witness;
    // Events without "n" count as 0.
    auto copies = [](AgentApi& api) {
        std::vector<int> ns;
        for (const auto& v : api.values("copies"))
            ns.push_back(v.value("n", 0));
        return ns;
    };
    {
        ServerProcess first({}, dir);
        AgentApi api{Client(first.port(), admin_token(first.port()))};
        // Published before the agent first starts: it begins at the topic's end.
        api.publish("feed", {{"n", 0}});
        copier = api.create({{"name", "Copier"},
                             {"inputTopic", "feed"},
                             {"outputTopic", "copies"},
                             {"config", copy_all}});
        // The witness reads the same topic and keeps running. It is used to tell when the stopped
        // copier would have caught up.
        witness = api.create({{"name", "Witness"},
                              {"inputTopic", "feed"},
                              {"outputTopic", "seen"},
                              {"config", copy_all}});
        ASSERT_EQ(api.start(copier)["status"], "running");
        ASSERT_EQ(api.start(witness)["status"], "running");
        api.publish("feed", {{"n", 1}});
        ASSERT_TRUE(eventually([&] { return copies(api) == std::vector<int>{1}; }));

        EXPECT_EQ(api.stop(copier)["status"], "stopped");
        api.publish("feed", {{"n", 2}});
        api.publish("feed", {{"n", 3}});
        // The witness kept running: once it has both, a running copier would have them too.
        ASSERT_TRUE(eventually([&] { return api.values("seen").size() == 3; }));
        EXPECT_EQ(copies(api), std::vector<int>{1});

        // On restart the copier takes the backlog of 2 and 3 that was published while it was
        // stopped.
        EXPECT_EQ(api.start(copier)["status"], "running");
        ASSERT_TRUE(eventually([&] { return copies(api).size() >= 3; }));
        EXPECT_EQ(copies(api), (std::vector<int>{1, 2, 3}));
        // A hard kill means the copier's offset must already be stored, because no shutdown step
        // runs.
        first.kill_hard();
    }
    {
        // Stored while the server is down: the copier takes it when it resumes.
        auto db = store::Db::open(dir / "orvex.db");
        // The event is written with raw SQL while no server runs, with a timestamp of 1.
        ASSERT_TRUE(db);
        ASSERT_TRUE((*db)->exec("INSERT INTO topic_events(id, topic, value, timestamp_ms) "
                                "VALUES ('while-down', 'feed', '{\"n\": 4}', 1)"));
    }
    ServerProcess second({}, dir);
    AgentApi api{Client(second.port(), login(second.port()))};
    // The running status is restored from storage, without a new start call.
    EXPECT_EQ(api.agent(copier)["status"], "running");
    api.publish("feed", {{"n", 5}});
    // The list is 1 to 5: 0 predates the first start, 4 was inserted while the server was down,
    // and 5 comes after the restart.
    ASSERT_TRUE(eventually([&] { return copies(api).size() >= 5; }));
    EXPECT_EQ(copies(api), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(WindowAgents, CountPerKeyByEventTimeWithStateKeptAcrossARestart) {
    const auto dir = make_temp_dir("orvex-agent-windows");
    // Events are keyed by "user" and counted in 10-second tumbling windows on their "timestamp"
    // field, in milliseconds.
    const json operators = json::parse(R"j([{"type": "keyBy", "field": "user"},
        {"type": "window", "spec": "tumbling(10s)", "aggregations": {"n": "count()"}}])j");
    std::string id;
    {
        ServerProcess first({}, dir);
        AgentApi api{Client(first.port(), admin_token(first.port()))};
        id = api.create({{"name", "Clicks per user"},
                         {"engineType", "streaming"},
                         {"inputTopic", "clicks"},
                         {"outputTopic", "click-counts"},
                         {"config", {{"operators", operators}}}});
        ASSERT_EQ(api.start(id)["status"], "running");
        // The timestamps 1000, 2000 and 3000 all fall in the window [0, 10000): "a" gets two
        // events and "b" gets one.
        for (const auto& [user, at] :
             {std::pair{"a", 1000}, std::pair{"b", 2000}, std::pair{"a", 3000}})
            api.publish("clicks", {{"user", user}, {"timestamp", at}});
        // Each key's open window is stored, readable by key.
        ASSERT_TRUE(eventually([&] {
            // The stored state maps each key to its open windows, each with an acc array. Here
            // acc[0].count for "a" reaches 2.
            auto state = stored_state(dir, id, "window");
            return state.is_object() && state.contains("b") && state.contains("a") &&
                   state["a"][0]["acc"][0].value("count", 0) == 2;
        }));
        // No window has closed yet, so nothing is emitted before the kill.
        EXPECT_TRUE(api.values("click-counts").empty());
        first.kill_hard();
    }
    ServerProcess second({}, dir);
    AgentApi api{Client(second.port(), login(second.port()))};
    // "b" at 4000 joins its window restored from the stored state, which brings its count to 2.
    api.publish("clicks", {{"user", "b"}, {"timestamp", 4000}});
    // Past the first window's end: it closes for every key.
    api.publish("clicks", {{"user", "c"}, {"timestamp", 12000}});
    // "c" at 12000 closes [0, 10000) for "a" and "b", which are emitted in the order a then b.
    // Only c's window [10000, 20000) stays open, so the state afterwards holds just "c".
    ASSERT_TRUE(eventually([&] { return api.values("click-counts").size() >= 2; }));
    EXPECT_EQ(
        api.values("click-counts"),
        (std::vector<json>{{{"key", "a"}, {"windowStart", 0}, {"windowEnd", 10000}, {"n", 2}},
                           {{"key", "b"}, {"windowStart", 0}, {"windowEnd", 10000}, {"n", 2}}}));
    const auto events = api.events("click-counts");
    EXPECT_EQ(events.at(0)["key"], "a");
    EXPECT_EQ(events.at(1)["key"], "b");
    const auto state = stored_state(second.data_dir(), id, "window");
    EXPECT_EQ(state.size(), 1u) << state.dump();
    EXPECT_TRUE(state.contains("c")) << state.dump();
}

// These events carry no timestamp, so 1-second windows are timed by arrival.
TEST_F(RunningAgents, WindowsOnArrivalTimeAreClosedByTheClock) {
    const auto id =
        api.create({{"name", "Arrivals"},
                    {"engineType", "streaming"},
                    {"inputTopic", "visits"},
                    {"outputTopic", "visit-counts"},
                    {"config", {{"operators", json::parse(R"j([{"type": "keyBy", "field": "page"},
              {"type": "window", "spec": "tumbling(1s)", "aggregations": {"n": "count()"}}])j")}}}});
    ASSERT_EQ(api.start(id)["status"], "running");
    for (int i = 0; i < 3; ++i)
        api.publish("visits", {{"page", "home"}});
    // No later event comes: only the clock can close the window (or two, across a boundary).
    auto counted = [&] {
        std::int64_t n = 0;
        for (const auto& v : api.values("visit-counts"))
            n += v.value("n", std::int64_t{0});
        return n;
    };
    ASSERT_TRUE(eventually([&] { return counted() >= 3; }));
    // The total must be exactly 3, so no visit was counted in two windows.
    EXPECT_EQ(counted(), 3);
    for (const auto& e : api.events("visit-counts"))
        EXPECT_EQ(e["key"], "home");
    // Once the clock has closed every window, no window state is left stored.
    EXPECT_TRUE(eventually([&] { return stored_state(server.data_dir(), id, "window").empty(); }));
}

TEST_F(RunningAgents, AgentsThatCannotRunGoToErrorWithTheReasonAndConsumeNothing) {
    struct Case {
        const char* name;
        json body;
        std::string reason;
    };
    // This is the URL used where an MCP server must not answer.
    const auto closed = "http://127.0.0.1:" + std::to_string(closed_port());
    // The unsupported operator is reported by its 1-based position and the kind the server sees it
    // as: the second, "pattern", appears as "#2 (cep)".
    const Case cases[] = {
        {"reads its own output",
         {{"inputTopic", "loop"}, {"outputTopic", "loop"}},
         "output topic is its input topic"},
        {"emits to its input",
         {{"inputTopic", "loop"},
          {"outputTopic", "elsewhere"},
          {"config", {{"rules", {{{"condition", "true"}, {"actions", {emit("loop")}}}}}}}},
         "emits to the agent's input topic loop"},
        {"unsupported operator",
         {{"engineType", "streaming"},
          {"inputTopic", "loop"},
          {"outputTopic", "elsewhere"},
          {"config", {{"operators", json::parse(R"j([{"type": "filter", "condition": "true"},
                                           {"type": "pattern", "sequence": [{}]}])j")}}}},
         "operator #2 (cep) is not run by this server"},
        {"MCP without a tool",
         {{"engineType", "mcp"}, {"inputTopic", "loop"}, {"config", {{"mcpServerUrl", closed}}}},
         "needs a tool to call"},
        {"MCP server not answering",
         {{"engineType", "mcp"},
          {"inputTopic", "loop"},
          {"config", {{"mcpServerUrl", closed}, {"mcpTools", {"lookup"}}}}},
         "MCP server " + closed + " is not reachable"},
        {"MCP tool no plugin provides",
         {{"engineType", "mcp"}, {"inputTopic", "loop"}, {"config", {{"mcpTools", {"lookup"}}}}},
         "No installed MCP plugin provides the tool lookup"},
    };
    int n = 0;
    for (const auto& c : cases) {
        auto body = c.body;
        // Agents are named "Broken 1", "Broken 2" and so on, in case order.
        body["name"] = "Broken " + std::to_string(++n);
        const auto id = api.create(body);
        const auto started = api.start(id);
        // The start reply itself carries the error status and the reason. The stored agent must
        // keep the same message as its statusMessage.
        EXPECT_EQ(started["status"], "error") << c.name << ": " << started.dump();
        EXPECT_NE(started.value("message", "").find(c.reason), std::string::npos)
            << c.name << ": " << started.dump();
        const auto stored = api.agent(id);
        EXPECT_EQ(stored["status"], "error") << c.name;
        EXPECT_EQ(stored["statusMessage"], started["message"]) << c.name;
    }
    // This event is published before the witness starts. The witness sees only the second event,
    // so seen ends with one value.
    api.publish("loop", {{"amount", 1}});
    const auto witness = api.create({{"name", "Witness"},
                                     {"inputTopic", "loop"},
                                     {"outputTopic", "seen"},
                                     {"config", {{"rules", {{{"condition", "true"}}}}}}});
    ASSERT_EQ(api.start(witness)["status"], "running");
    api.publish("loop", {{"amount", 2}});
    ASSERT_TRUE(eventually([&] { return api.values("seen").size() == 1; }));
    // "elsewhere" is empty and "loop" holds only the two published events, so no broken agent
    // consumed or emitted anything.
    EXPECT_TRUE(api.values("elsewhere").empty());
    EXPECT_EQ(api.values("loop").size(), 2u);

    // An agent in error stays there until it is started again and can run.
    const auto looped = api.admin.get("/api/orvex/agents").json()[0]["id"].get<std::string>();
    EXPECT_TRUE(api.status_is(looped, "error"));
    // Editing the agent into a valid one does not by itself change its status. Only a new start
    // does.
    ASSERT_EQ(api.admin
                  .put("/api/orvex/agents/" + looped,
                       {{"name", "Broken 1"}, {"inputTopic", "loop"}, {"outputTopic", "out"}})
                  .status,
              200);
    EXPECT_TRUE(api.status_is(looped, "error"));
    const auto fixed = api.start(looped);
    EXPECT_EQ(fixed["status"], "running");
    // A successful start clears both the reply's message and the stored statusMessage.
    EXPECT_FALSE(fixed.contains("message"));
    EXPECT_FALSE(api.agent(looped).contains("statusMessage"));
}

TEST(AgentOffsets, TheChatAssistantIsNotResumedAsATopicReaderAfterARestart) {
    const auto dir = make_temp_dir("orvex-agent-assistant");
    // The assistant is found by its name. When it is absent, the result is an empty json, and its
    // status then reads as "".
    const auto assistant = [](Client& c) {
        for (const auto& a : c.get("/api/orvex/agents").json())
            if (a.value("name", "") == "orvex-chat") return a;
        return json{};
    };
    {
        ServerProcess first({}, dir);
        Client admin(first.port(), admin_token(first.port()));
        // Reading the conversations makes the assistant, running; no provider is configured.
        ASSERT_EQ(admin.get("/api/orvex/chat/sessions").status, 200);
        ASSERT_EQ(assistant(admin).value("status", ""), "running");
        first.kill_hard();
    }
    ServerProcess second({}, dir);
    Client admin(second.port(), login(second.port()));
    const auto after = assistant(admin);
    // After a hard kill the assistant is still running, with no statusMessage, so it was not
    // resumed as a topic reader that fails for lack of a provider.
    EXPECT_EQ(after.value("status", ""), "running") << after.dump();
    EXPECT_FALSE(after.contains("statusMessage")) << after.dump();
}

} // namespace
} // namespace orvex::test
