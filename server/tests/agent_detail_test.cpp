// The agent detail endpoints against the real binary: revisions and restore, the audit log, the
// dry-run tester, YAML export, the rule review, 24-hour metrics and webhook sources.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/agent_runtime_helpers.h"
#include "support/fake_http.h"

namespace orvex::test {
namespace {

using nlohmann::json;

// Two rules and stopOnFirstMatch. An amount of 1500 would satisfy both conditions, but only Large
// fires. The Small rule's emit has no target and carries extra data.
const json kRules = {{"stopOnFirstMatch", true},
                     {"rules",
                      {{{"label", "Large"},
                        {"condition", "amount > 1000"},
                        {"actions",
                         {{{"type", "emit"}, {"target", "priority-orders"}},
                          {{"type", "set_state"},
                           {"key", "large-count"},
                           {"operation", "increment"},
                           {"value", 1}}}}},
                       {{"label", "Small"},
                        {"condition", "amount > 100"},
                        {"actions", {{{"type", "emit"}, {"data", {{"tier", "small"}}}}}}}}}};

// A full create body with topics orders -> routed. The test-run, metrics and restore checks below
// rely on those topic names.
json agent_body(const std::string& name, const json& config = kRules,
                const std::string& engine = "rule-based") {
    return {{"name", name},           {"description", "Routes orders"}, {"engineType", engine},
            {"inputTopic", "orders"}, {"outputTopic", "routed"},        {"config", config}};
}

// An OpenAI-compatible provider that answers every chat with `reply`.
class FakeProvider {
public:
    // reply_ is the content of every chat completion this provider returns.
    explicit FakeProvider(std::string reply) : reply_(std::move(reply)) {}
    // Parses the body of every POST the fake received. With allow_exceptions false, a body that is
    // not JSON becomes a discarded value instead of throwing.
    std::vector<json> chats() const {
        std::vector<json> out;
        for (const auto& r : http.requests())
            if (r.method == "POST") out.push_back(json::parse(r.body, nullptr, false));
        return out;
    }

private:
    // Declared above http, so it is built before http's handler can read it and destroyed after
    // http.
    std::string reply_;

public:
    // Requests other than POST, such as a model listing, get an empty model list. Each POST gets a
    // chat-completion shape whose choices[0].message.content is reply_.
    FakeHttp http{[this](const FakeRequest& r) {
        if (r.method != "POST") return FakeAnswer{200, R"({"models":[]})"};
        json answer = {{"choices", {{{"message", {{"role", "assistant"}, {"content", reply_}}}}}}};
        return FakeAnswer{200, answer.dump()};
    }};
};

class AgentDetail : public ::testing::Test {
protected:
    ServerProcess server;
    // The registration reply supplies the accessToken for the client and the userId that the audit
    // entries are compared with.
    json admin_user = register_admin(server.port());
    AgentApi api{Client(server.port(), admin_user.value("accessToken", ""))};

    // Each revision's config member is a JSON document stored as a string, so callers parse it
    // separately.
    json revisions(const std::string& id) {
        auto res = api.admin.get("/api/orvex/agents/" + id + "/revisions");
        EXPECT_EQ(res.status, 200) << res.body;
        return res.json()["revisions"];
    }
    // Keeps only each entry's action, in the order the server lists them.
    std::vector<std::string> audit_actions(const std::string& query) {
        auto res = api.admin.get("/api/orvex/audit?" + query);
        EXPECT_EQ(res.status, 200) << res.body;
        std::vector<std::string> out;
        for (const auto& e : res.json())
            out.push_back(e.value("action", ""));
        return out;
    }
    // Every topic's event count, as the event statistics give them.
    std::map<std::string, json> topic_counts() {
        std::map<std::string, json> out;
        // limit=1 keeps the event page small; only the per-topic summary is read, and a missing
        // eventCount becomes null.
        for (const auto& t : api.admin.get("/api/orvex/events?limit=1").json()["topics"])
            out[t.value("topic", "")] = t.value("eventCount", json());
        return out;
    }
    // The provider settings: Ollama at `base` (a closed port means none reachable).
    void use_provider_at(const std::string& base) {
        // Two separate PUTs, one for the provider choice and one for its base URL. A failed ASSERT
        // returns only from this helper.
        ASSERT_EQ(api.admin.put("/api/orvex/settings", {{"llm", {{"provider", "ollama"}}}}).status,
                  200);
        ASSERT_EQ(
            api.admin.put("/api/orvex/settings", {{"search", {{"ollamaBaseUrl", base}}}}).status,
            200);
    }
    // An address with no listener, used where no provider should answer.
    std::string no_provider() { return "http://127.0.0.1:" + std::to_string(closed_port()); }
};

TEST_F(AgentDetail, EachUpdateIsARevisionAndRestoreAppendsOneWithTheOldConfig) {
    const auto id = api.create(agent_body("Router"));
    // Creating an agent records no revision.
    EXPECT_EQ(revisions(id), json::array()) << "no change yet";

    auto v2 = agent_body("Router v2");
    v2["config"]["rules"][0]["condition"] = "amount > 5000";
    ASSERT_EQ(api.admin.put("/api/orvex/agents/" + id, v2).status, 200);
    auto v3 = agent_body("Router v3", {{"rules", json::array()}});
    v3["outputTopic"] = "elsewhere";
    ASSERT_EQ(api.admin.put("/api/orvex/agents/" + id, v3).status, 200);

    // After two updates there are three revisions, newest first: the first update stored the
    // original as revision 1 and its own state as revision 2, and the second update added revision
    // 3.
    auto list = revisions(id);
    ASSERT_EQ(list.size(), 3u);
    const std::vector<std::pair<int, std::string>> expected{
        {3, "Router v3"}, {2, "Router v2"}, {1, "Router"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(list[i]["revision"], expected[i].first);
        // The snapshot holds the whole agent, including name, config, outputTopic and the engine
        // under the key "engine".
        const auto snap = json::parse(list[i]["config"].get<std::string>());
        EXPECT_EQ(snap["name"], expected[i].second);
    }
    const auto first = json::parse(list[2]["config"].get<std::string>());
    EXPECT_EQ(first["config"], kRules);
    EXPECT_EQ(first["outputTopic"], "routed");
    EXPECT_EQ(first["engine"], "rule-based");

    // Restoring adds a new revision 4 with the old snapshot and a note, rather than dropping
    // revisions 2 and 3.
    auto restored = api.admin.post("/api/orvex/agents/" + id + "/revisions/1/restore", json{});
    ASSERT_EQ(restored.status, 200) << restored.body;
    const auto now = api.agent(id);
    EXPECT_EQ(now["name"], "Router");
    EXPECT_EQ(now["outputTopic"], "routed");
    EXPECT_EQ(now["config"], kRules);
    list = revisions(id);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0]["revision"], 4);
    EXPECT_EQ(list[0]["note"], "Restored from revision #1");
    EXPECT_EQ(json::parse(list[0]["config"].get<std::string>()), first);
}

TEST_F(AgentDetail, RestoreRefusalsStoreNothing) {
    const auto id = api.create(agent_body("Router"));
    ASSERT_EQ(api.admin.put("/api/orvex/agents/" + id, agent_body("Router v2")).status, 200);
    // Revision 9 does not exist (404), while 0 and "x" are not valid revision numbers (400). An
    // unknown agent gives 404.
    const struct {
        std::string target;
        int status;
    } cases[] = {
        {"/api/orvex/agents/" + id + "/revisions/9/restore", 404},
        {"/api/orvex/agents/" + id + "/revisions/0/restore", 400},
        {"/api/orvex/agents/" + id + "/revisions/x/restore", 400},
        {"/api/orvex/agents/no-such-agent/revisions/1/restore", 404},
    };
    for (const auto& c : cases)
        EXPECT_EQ(api.admin.post(c.target, json{}).status, c.status) << c.target;
    // Revisions 1 and 2 from the single update are still the only ones, and the name is unchanged.
    EXPECT_EQ(revisions(id).size(), 2u);
    EXPECT_EQ(api.agent(id)["name"], "Router v2");
    EXPECT_EQ(api.admin.get("/api/orvex/agents/no-such-agent/revisions").status, 404);
}

TEST_F(AgentDetail, RestoringARunningAgentRestartsItWithTheRestoredRules) {
    auto v1 = agent_body("Router", {{"rules",
                                     {{{"condition", "amount > 100"},
                                       {"actions", {{{"type", "emit"}, {"target", "big"}}}}}}}});
    const auto id = api.create(v1);
    auto v2 = v1;
    v2["config"]["rules"][0]["condition"] = "amount > 100000";
    ASSERT_EQ(api.admin.put("/api/orvex/agents/" + id, v2).status, 200);
    // The agent is running with v2's threshold of 100000 before the restore.
    ASSERT_EQ(api.start(id)["status"], "running");

    auto restored = api.admin.post("/api/orvex/agents/" + id + "/revisions/1/restore", json{});
    ASSERT_EQ(restored.status, 200) << restored.body;
    EXPECT_EQ(restored.json()["status"], "running");
    // Revisions: 1 original, 2 v2, 3 the restore.
    EXPECT_EQ(revisions(id)[0]["revision"], 3);

    // Only the restored rule (amount > 100) lets this event through.
    api.publish("orders", {{"amount", 500}});
    // Processing is asynchronous, so the test polls until the emitted event shows up on "big".
    ASSERT_TRUE(eventually([&] { return api.values("big").size() == 1; }));
    EXPECT_EQ(api.values("big")[0]["amount"], 500);
}

TEST_F(AgentDetail, EveryAgentActionIsAuditedNewestFirstPerAgent) {
    const auto id = api.create(agent_body("Router"));
    const auto other = api.create(agent_body("Other"));
    ASSERT_EQ(api.admin.put("/api/orvex/agents/" + id, agent_body("Router v2")).status, 200);
    // An update with an empty name is refused, yet it is still audited as AGENT_UPDATE_FAILED.
    ASSERT_EQ(api.admin.put("/api/orvex/agents/" + id, json{{"name", ""}}).status, 400);
    api.start(id);
    api.stop(id);
    ASSERT_EQ(api.admin.post("/api/orvex/agents/" + id + "/clone", {{"name", "Copy"}}).status, 201);
    ASSERT_EQ(api.admin.get("/api/orvex/agents/" + id + "/export").status, 200);
    ASSERT_EQ(api.admin.del("/api/orvex/agents/" + id).status, 204);

    const std::vector<std::string> expected{
        "AGENT_DELETED", "AGENT_EXPORTED",      "AGENT_CLONED",  "AGENT_STOPPED",
        "AGENT_STARTED", "AGENT_UPDATE_FAILED", "AGENT_UPDATED", "AGENT_CREATED"};
    // ":" is percent-encoded as %3A in the resource filter. The list runs newest first, so
    // creation is last.
    EXPECT_EQ(audit_actions("resource=agent%3A" + id + "&limit=50"), expected);
    // With limit=2, only the two newest entries come back.
    EXPECT_EQ(audit_actions("resource=agent%3A" + id + "&limit=2"),
              (std::vector<std::string>{"AGENT_DELETED", "AGENT_EXPORTED"}));
    // Entries for one agent never appear under another agent's resource.
    EXPECT_EQ(audit_actions("resource=agent%3A" + other),
              std::vector<std::string>{"AGENT_CREATED"});

    const auto entries = api.admin.get("/api/orvex/audit?resource=agent%3A" + id).json();
    for (const auto& e : entries) {
        EXPECT_EQ(e["resource"], "agent:" + id);
        EXPECT_EQ(e["userId"], admin_user["userId"]);
        // success is false only on the failed update entry.
        EXPECT_EQ(e["success"], e["action"] != "AGENT_UPDATE_FAILED") << e.dump();
        EXPECT_FALSE(e.value("id", "").empty());
        EXPECT_FALSE(e.value("createdAt", "").empty());
    }
}

TEST_F(AgentDetail, ImportsAreAuditedWithTheirConflictAndFailureAndFilteredByPrefix) {
    const auto id = api.create(agent_body("Router"));
    // Re-importing an unchanged export clashes with the existing name (409), and a lone "kind:
    // agent" is malformed (400).
    const auto yaml = api.admin.get("/api/orvex/agents/" + id + "/export").body;
    EXPECT_EQ(api.admin.post("/api/orvex/agents/import", {{"yaml", yaml}}).status, 409);
    EXPECT_EQ(api.admin.post("/api/orvex/agents/import", {{"yaml", "kind: agent"}}).status, 400);
    // The prefix filter returns only the two import entries, newest first.
    EXPECT_EQ(audit_actions("actionPrefix=AGENT_IMPORT"),
              (std::vector<std::string>{"AGENT_IMPORT_FAILED", "AGENT_IMPORT_CONFLICT"}));
    // The limit must be an integer, and 0 and 501 are both refused.
    for (const char* bad : {"limit=0", "limit=501", "limit=ten"})
        EXPECT_EQ(api.admin.get(std::string("/api/orvex/audit?") + bad).status, 400) << bad;
}

TEST_F(AgentDetail, ExportThenImportGivesTheSameAgentUnderAnotherName) {
    const auto id = api.create(agent_body("Order Router #1"));
    const auto res = api.admin.get("/api/orvex/agents/" + id + "/export");
    ASSERT_EQ(res.status, 200);
    EXPECT_NE(res.header("content-type").find("application/x-yaml"), std::string::npos);
    // The filename is the name lowered with its symbols turned into dashes ("Order Router #1" ->
    // "order-router-1"), followed by the first 8 characters of the id.
    EXPECT_EQ(res.header("content-disposition"),
              "attachment; filename=\"order-router-1-" + id.substr(0, 8) + ".orvex-agent.yaml\"");
    auto yaml = res.body;
    // The name is expected quoted, since in YAML " #" would otherwise start a comment. 17 is 15
    // characters plus the two quotes.
    const auto at = yaml.find("\"Order Router #1\"");
    ASSERT_NE(at, std::string::npos) << yaml;
    yaml.replace(at, 17, "\"Order Router copy\"");
    auto imported = api.admin.post("/api/orvex/agents/import", {{"yaml", yaml}});
    ASSERT_EQ(imported.status, 201) << imported.body << "\n" << yaml;
    const auto original = api.agent(id);
    const auto copy = imported.json();
    EXPECT_EQ(copy["name"], "Order Router copy");
    for (const char* key : {"description", "engineType", "inputTopic", "outputTopic", "config"})
        EXPECT_EQ(copy[key], original[key]) << key;
    EXPECT_EQ(api.admin.get("/api/orvex/agents/nope/export").status, 404);
}

TEST_F(AgentDetail, ARuleTestRunReportsThePlannedActionsAndPublishesNothing) {
    const auto id = api.create(agent_body("Router"));
    // Publishing one event first makes "orders" appear in topic_counts, so the before/after
    // comparison covers it.
    api.publish("orders", {{"amount", 1}});
    const auto before = topic_counts();
    // 1500 fires only Large, because stopOnFirstMatch stops after the first match. 200 fires
    // Small, whose targetless emit goes to the agent's output topic with its data merged into the
    // payload. A payload that is not JSON matches nothing.
    const struct {
        json body;
        json actions;
        std::string reasoning;
    } cases[] = {
        {{{"payload_json", {{"amount", 1500}}}},
         {{{"type", "emit"}, {"target", "priority-orders"}, {"parameters", {{"amount", 1500}}}},
          {{"type", "set_state"},
           {"target", "large-count"},
           {"parameters", {{"operation", "increment"}, {"value", 1}}}}},
         "Matched rules: Large"},
        {{{"payload_json", {{"amount", 200}}}},
         {{{"type", "emit"},
           {"target", "routed"},
           {"parameters", {{"amount", 200}, {"tier", "small"}}}}},
         "Matched rules: Small"},
        {{{"payload", "not json"}}, json::array(), "No rule matched this event."},
    };
    for (const auto& c : cases) {
        auto res = api.admin.post("/api/orvex/agents/" + id + "/test", c.body);
        ASSERT_EQ(res.status, 200) << res.body;
        const auto r = res.json();
        EXPECT_EQ(r["actions"], c.actions) << c.body.dump();
        EXPECT_EQ(r["reasoning"], c.reasoning);
        EXPECT_EQ(r["toolCalls"], json::array());
        EXPECT_FALSE(r.contains("error")) << r.dump();
        EXPECT_EQ(r["usedRunningEngine"], false);
        EXPECT_TRUE(r["durationMs"].is_number_integer());
    }
    EXPECT_EQ(topic_counts(), before);

    // Once the agent is started, the test run goes through the running engine, yet it still
    // publishes nothing.
    api.start(id);
    auto live =
        api.admin.post("/api/orvex/agents/" + id + "/test", {{"payload_json", {{"amount", 1500}}}});
    EXPECT_EQ(live.json()["usedRunningEngine"], true);
    EXPECT_EQ(topic_counts(), before);
}

TEST_F(AgentDetail, TestRunRefusesAMissingOrOversizedPayload) {
    const auto id = api.create(agent_body("Router"));
    // A body with neither payload nor payload_json is refused.
    EXPECT_EQ(api.admin.post("/api/orvex/agents/" + id + "/test", json::object()).status, 400);
    // 10 bytes over 1 MiB.
    const auto big = json{{"payload", std::string(1024 * 1024 + 10, 'x')}};
    EXPECT_EQ(api.admin.post("/api/orvex/agents/" + id + "/test", big).status, 413);
    EXPECT_EQ(api.admin.post("/api/orvex/agents/nope/test", {{"payload", "x"}}).status, 404);
}

TEST_F(AgentDetail, AStreamingTestRunGivesTheChainsOutputOrTheWindowUpdate) {
    const json filter_map = {{"operators", json::parse(R"j([
        {"type": "filter", "condition": "amount > 100"},
        {"type": "map", "fields": {"total": "amount", "tier": "'gold'"}}])j")}};
    const auto id = api.create(agent_body("Stream", filter_map, "streaming"));
    const auto before = topic_counts();
    // 150 passes the filter, and the map copies amount into total. The single emit targets the
    // agent's output topic "routed".
    auto pass =
        api.admin.post("/api/orvex/agents/" + id + "/test", {{"payload_json", {{"amount", 150}}}});
    ASSERT_EQ(pass.status, 200) << pass.body;
    ASSERT_EQ(pass.json()["actions"].size(), 1u) << pass.body;
    EXPECT_EQ(pass.json()["actions"][0]["target"], "routed");
    EXPECT_EQ(pass.json()["actions"][0]["parameters"]["total"], 150) << pass.body;
    auto drop =
        api.admin.post("/api/orvex/agents/" + id + "/test", {{"payload_json", {{"amount", 50}}}});
    EXPECT_EQ(drop.json()["actions"], json::array()) << drop.body;

    const json window = {{"operators", json::parse(R"j([
        {"type": "keyBy", "field": "user"},
        {"type": "window", "spec": "tumbling(1h)", "aggregations": {"total": "sum(amount)"}}])j")}};
    const auto win = api.create(agent_body("Window", window, "streaming"));
    // With keyBy and a window, an event produces a set_state on its key ("ann") instead of an
    // emit.
    auto res = api.admin.post("/api/orvex/agents/" + win + "/test",
                              {{"payload_json", {{"user", "ann"}, {"amount", 7}}}});
    ASSERT_EQ(res.status, 200) << res.body;
    const auto actions = res.json()["actions"];
    ASSERT_EQ(actions.size(), 1u) << res.body;
    EXPECT_EQ(actions[0]["type"], "set_state");
    EXPECT_EQ(actions[0]["target"], "ann");
    EXPECT_EQ(topic_counts(), before);
}

TEST_F(AgentDetail, LlmAndMcpTestRunsAskTheProviderOrPlanTheToolCall) {
    const auto llm = api.create(agent_body("Writer", {{"instructions", "Be brief"}}, "llm"));
    use_provider_at(no_provider());
    // With no reachable provider, the run returns an error and no reasoning text.
    auto none = api.admin.post("/api/orvex/agents/" + llm + "/test", {{"payload", "hello"}}).json();
    EXPECT_FALSE(none.value("error", "").empty()) << none.dump();
    EXPECT_FALSE(none.contains("reasoning")) << "no invented answer";

    FakeProvider provider("It routes orders.");
    use_provider_at(provider.http.base_url());
    auto asked =
        api.admin.post("/api/orvex/agents/" + llm + "/test", {{"payload", "hello"}}).json();
    EXPECT_EQ(asked["reasoning"], "It routes orders.") << asked.dump();
    // Only POSTs count as chats, so provider checks made with other methods do not affect this
    // count. The payload is the last message sent.
    ASSERT_EQ(provider.chats().size(), 1u);
    EXPECT_EQ(provider.chats()[0]["messages"].back()["content"], "hello");

    // Any request here would get a 500, and the check below requires none to arrive: the MCP test
    // run only plans the tool call, with the payload as its input.
    FakeHttp tools([](const FakeRequest&) { return FakeAnswer{500, "must not be called"}; });
    const auto mcp = api.create(
        agent_body("Tools", {{"mcpTools", {"lookup"}}, {"mcpServerUrl", tools.base_url()}}, "mcp"));
    auto planned =
        api.admin
            .post("/api/orvex/agents/" + mcp + "/test", {{"payload_json", {{"action", "ping"}}}})
            .json();
    EXPECT_EQ(planned["toolCalls"],
              (json::array({{{"toolName", "lookup"}, {"input", {{"action", "ping"}}}}})));
    EXPECT_TRUE(tools.requests().empty());
}

TEST_F(AgentDetail, RuleReviewGivesOurChecksThenTheProvidersAdvice) {
    // Everything always matches, so with stopOnFirstMatch, Large and Silent can never fire. Silent
    // also has no actions, and Broken's condition is incomplete.
    const json rules = {
        {{"label", "Everything"}, {"condition", "true"}, {"actions", {{{"type", "emit"}}}}},
        {{"label", "Large"}, {"condition", "amount > 1000"}, {"actions", {{{"type", "emit"}}}}},
        {{"label", "Silent"}, {"condition", "amount < 0"}, {"actions", json::array()}},
        {{"label", "Broken"}, {"condition", "amount >"}}};
    const json body = {{"engineType", "rule-based"},
                       {"inputTopic", "orders"},
                       {"outputTopic", "routed"},
                       {"description", "Routes orders"},
                       {"rules", rules},
                       {"stopOnFirstMatch", true},
                       {"locale", "en"}};
    const std::vector<std::string> ours{"'Silent' has no actions", "'Broken'",
                                        "'Large' comes after the catch-all rule 'Everything'",
                                        "'Silent' comes after the catch-all rule 'Everything'"};
    // Our own checks come first and in this order, each starting "Rule check: " and containing its
    // fragment. Any provider advice follows after them.
    auto check_ours = [&](const json& warnings) {
        ASSERT_GE(warnings.size(), ours.size()) << warnings.dump();
        for (std::size_t i = 0; i < ours.size(); ++i) {
            const auto w = warnings[i].get<std::string>();
            EXPECT_TRUE(w.starts_with("Rule check: ")) << w;
            EXPECT_NE(w.find(ours[i]), std::string::npos) << w << " / " << ours[i];
        }
    };

    use_provider_at(no_provider());
    auto alone = api.admin.post("/api/orvex/agents/review-rules", body).json();
    EXPECT_EQ(alone["reviewed"], false);
    check_ours(alone["warnings"]);
    // With no provider, the review is marked unreviewed and holds only our four warnings.
    EXPECT_EQ(alone["warnings"].size(), ours.size());

    auto relaxed = body;
    relaxed["stopOnFirstMatch"] = false;
    // Without stopOnFirstMatch, the two "comes after" warnings go, leaving the no-actions and
    // broken-condition ones.
    EXPECT_EQ(api.admin.post("/api/orvex/agents/review-rules", relaxed).json()["warnings"].size(),
              2u)
        << "every matching rule fires, so none is unreachable";

    // The reply uses a "- " bullet, a blank line and a "2. " number. The two expected lines show
    // that blanks are skipped and list markers are stripped.
    FakeProvider provider("- Large overlaps Everything\n\n2. Check the currency too\n");
    use_provider_at(provider.http.base_url());
    auto advised = api.admin.post("/api/orvex/agents/review-rules", body).json();
    EXPECT_EQ(advised["reviewed"], true);
    check_ours(advised["warnings"]);
    ASSERT_EQ(advised["warnings"].size(), ours.size() + 2) << advised.dump();
    EXPECT_EQ(advised["warnings"][ours.size()], "Large overlaps Everything");
    EXPECT_EQ(advised["warnings"][ours.size() + 1], "Check the currency too");

    // rules given as a string is refused.
    EXPECT_EQ(api.admin.post("/api/orvex/agents/review-rules", {{"rules", "x"}}).status, 400);
}

TEST_F(AgentDetail, MetricsCountTheAgentsTopicsAndItsLastActivity) {
    // A single rule with condition "true" and a targetless emit, so every event on orders produces
    // one on routed.
    const auto id = api.create(agent_body(
        "Router", {{"rules", {{{"condition", "true"}, {"actions", {{{"type", "emit"}}}}}}}}));
    for (int i = 0; i < 3; ++i)
        api.publish("orders", {{"amount", i}});
    // A manual event on routed counts as output even though the agent made none. That gives in 3,
    // out 1, and lastActivityMs 0 because the agent never ran.
    api.publish("routed", {{"manual", true}});
    auto m = api.admin.get("/api/orvex/agents/" + id + "/metrics").json();
    EXPECT_EQ(m["eventsInWindow"], 3);
    EXPECT_EQ(m["eventsOutWindow"], 1);
    EXPECT_EQ(m["inputTopic"], "orders");
    EXPECT_EQ(m["outputTopic"], "routed");
    EXPECT_EQ(m["lastActivityMs"], 0);
    EXPECT_EQ(m["running"], false);

    api.start(id);
    api.publish("orders", {{"amount", 9}});
    // The ninth-amount order is emitted to routed, so the counts become in 4, out 2, and the
    // activity time is set.
    ASSERT_TRUE(eventually([&] { return api.values("routed").size() == 2; }));
    m = api.admin.get("/api/orvex/agents/" + id + "/metrics").json();
    EXPECT_EQ(m["eventsInWindow"], 4);
    EXPECT_EQ(m["eventsOutWindow"], 2);
    EXPECT_GT(m["lastActivityMs"].get<std::int64_t>(), 0);
    EXPECT_EQ(m["running"], true);
    EXPECT_EQ(api.admin.get("/api/orvex/agents/nope/metrics").status, 404);
}

TEST_F(AgentDetail, SourcesListTheWebhookTopicsOfRunningPipelinesOnly) {
    // Creates a pipeline with a single source node of the given connector kind and topic, and
    // returns its id.
    auto pipeline = [&](const std::string& name, const std::string& topic, const char* kind) {
        const json nodes = json::array({{{"id", "src"},
                                         {"type", "source"},
                                         {"label", "Hook"},
                                         {"data", {{"connectorType", kind}, {"topic", topic}}}}});
        auto res = api.admin.post("/api/orvex/pipelines", {{"name", name}, {"nodes", nodes}});
        EXPECT_EQ(res.status, 201) << res.body;
        return res.json().value("id", "");
    };
    pipeline("Hooks", "hook-orders", "webhook");
    pipeline("Mail", "mail-in", "email");
    const auto stopped = pipeline("Old hooks", "old-hook", "webhook");
    // The pipeline reaches "running" without a start call, so the test waits for that before
    // stopping it.
    ASSERT_TRUE(eventually([&] {
        return api.admin.get("/api/orvex/pipelines/" + stopped).json()["lifecycleState"] ==
               "running";
    }));
    ASSERT_EQ(api.admin.post("/api/orvex/pipelines/" + stopped + "/stop", json::object()).status,
              200);
    ASSERT_TRUE(eventually([&] {
        return api.admin.get("/api/orvex/pipelines/" + stopped).json()["lifecycleState"] ==
               "stopped";
    }));
    // Only hook-orders remains: mail-in is an email source, and old-hook belongs to the stopped
    // pipeline.
    ASSERT_TRUE(eventually([&] {
        return api.admin.get("/api/orvex/sources").json()["webhookTopics"] ==
               json::array({"hook-orders"});
    })) << api.admin.get("/api/orvex/sources").body;
}

} // namespace
} // namespace orvex::test
