// Agent clone, YAML import, start and stop, the local model list and the empty catalogues,
// against the real binary. Every refused request leaves the stored agents as they were.
#include <string>

#include <gtest/gtest.h>

#include "support/fake_http.h"
#include "support/session_helpers.h"

namespace orvex::test {
namespace {

using nlohmann::json;

// The import tests build variants by replacing exact substrings of this text, such as "
// inputTopic: orders", "kind: agent" and "name: Amount threshold". If an edit removes one of them,
// find returns npos and std::string::replace throws std::out_of_range.
const std::string kRuleYaml = R"(orvexVersion: 1
kind: agent
metadata:
  name: Amount threshold
  description: Routes large orders
spec:
  engine: rule-based
  inputTopic: orders
  outputTopic: priority-orders
  config:
    stopOnFirstMatch: true
    rules:
      - condition: amount > 1000
        priority: 1
        actions:
          - type: emit
            target: priority-orders
      - condition: default
        priority: -1
        actions:
          - type: emit
            target: standard-orders
)";

// Each test gets a fresh server. Members are initialised in declaration order, so server must stay
// above token and admin, which both need its port.
class AgentActions : public ::testing::Test {
protected:
    ServerProcess server;
    std::string token = admin_token(server.port());
    Client admin{server.port(), token};

    // Tests take this whole list before and after refused requests and compare the two, to show
    // nothing was stored.
    json agents() { return admin.get("/api/orvex/agents").json(); }
    // EXPECT rather than ASSERT, so a wrong status is reported but the body that came back is
    // still returned to the test.
    json create(const json& body) {
        auto res = admin.post("/api/orvex/agents", body);
        EXPECT_EQ(res.status, 201) << res.body;
        return res.json();
    }
    // Sends the YAML wrapped in a JSON "yaml" member. The raw application/x-yaml body is covered
    // separately in ImportedDocumentBecomesAnAgent.
    HttpResponse import(const std::string& yaml) {
        return admin.post("/api/orvex/agents/import", {{"yaml", yaml}});
    }
    // A failed ASSERT here returns only from this helper, not from the calling test.
    void set_ollama(const std::string& base) {
        auto res = admin.put("/api/orvex/settings", {{"search", {{"ollamaBaseUrl", base}}}});
        ASSERT_EQ(res.status, 200) << res.body;
    }
};

TEST_F(AgentActions, CloneCopiesTheAgentUnderTheNewNameAndRefusesATakenOne) {
    const auto source = create({{"name", "Fraud"},
                                {"engineType", "llm"},
                                {"inputTopic", "orders"},
                                {"outputTopic", "alerts"},
                                {"config", {{"model", "m1"}, {"systemPrompt", "Check"}}}});
    // The surrounding spaces are trimmed, so the stored name is "Fraud 2".
    auto res = admin.post("/api/orvex/agents/" + source["id"].get<std::string>() + "/clone",
                          {{"name", "  Fraud 2  "}});
    ASSERT_EQ(res.status, 201) << res.body;
    const auto copy = res.json();
    EXPECT_NE(copy["id"], source["id"]);
    EXPECT_EQ(copy["name"], "Fraud 2");
    EXPECT_EQ(copy["status"], "stopped");
    for (const char* key : {"engineType", "config", "description"})
        EXPECT_EQ(copy[key], source[key]) << key;
    // Topics of its own, named after the copy; a name with no letters keeps the source's.
    EXPECT_EQ(copy["inputTopic"], "fraud-2");
    EXPECT_EQ(copy["outputTopic"], "fraud-2-output");
    // A name made only of symbols is still accepted as a clone name.
    const auto symbols = admin.post(
        "/api/orvex/agents/" + source["id"].get<std::string>() + "/clone", {{"name", "?!"}});
    ASSERT_EQ(symbols.status, 201) << symbols.body;
    EXPECT_EQ(symbols.json()["inputTopic"], source["inputTopic"]);
    EXPECT_EQ(symbols.json()["outputTopic"], source["outputTopic"]);

    // The snapshot is taken after both successful clones, so the comparison at the end covers only
    // the refused requests below.
    const auto before = agents();
    const auto base = "/api/orvex/agents/" + source["id"].get<std::string>() + "/clone";
    // "Fraud 2" is now held by the first copy, so this is a conflict (409) rather than a malformed
    // name (400).
    EXPECT_EQ(admin.post(base, {{"name", "Fraud 2"}}).status, 409);
    EXPECT_EQ(admin.post(base, {{"name", "   "}}).status, 400);
    // 201 characters is refused, so the name limit is below that length.
    EXPECT_EQ(admin.post(base, {{"name", std::string(201, 'n')}}).status, 400);
    // An unknown source agent gives 404 even when the new name is valid.
    EXPECT_EQ(admin.post("/api/orvex/agents/no-such-agent/clone", {{"name", "X"}}).status, 404);
    EXPECT_EQ(agents(), before);
}

TEST_F(AgentActions, ImportedDocumentBecomesAnAgent) {
    auto res = import(kRuleYaml);
    ASSERT_EQ(res.status, 201) << res.body;
    const auto agent = res.json();
    EXPECT_EQ(agent["name"], "Amount threshold");
    EXPECT_EQ(agent["description"], "Routes large orders");
    EXPECT_EQ(agent["engineType"], "rule-based");
    EXPECT_EQ(agent["inputTopic"], "orders");
    EXPECT_EQ(agent["outputTopic"], "priority-orders");
    EXPECT_EQ(agent["config"]["rules"][0]["condition"], "amount > 1000");
    EXPECT_EQ(agent["config"]["rules"][1]["priority"], -1);
    EXPECT_EQ(agent["config"]["stopOnFirstMatch"], true);
    // This is the only agent on a fresh server, so index 0 is the imported one.
    EXPECT_EQ(agents().at(0)["id"], agent["id"]);

    // A hand-built request, so the YAML goes as the body itself with a YAML content type instead
    // of inside JSON.
    HttpRequest raw;
    raw.method = "POST";
    raw.target = "/api/orvex/agents/import";
    raw.headers = {{"Content-Type", "application/x-yaml"}, {"Authorization", "Bearer " + token}};
    std::string renamed = kRuleYaml;
    // 16 is the length of "Amount threshold". The rename keeps this second import from clashing
    // with the first one.
    renamed.replace(renamed.find("Amount threshold"), 16, "Sent as YAML");
    raw.body = renamed;
    auto as_yaml = send(server.port(), raw);
    EXPECT_EQ(as_yaml.status, 201) << as_yaml.body;
}

TEST_F(AgentActions, RefusedImportsStoreNothing) {
    // The stored agent gives the "name taken" case something to collide with, and it is part of
    // the before snapshot.
    ASSERT_EQ(import(kRuleYaml).status, 201);
    const auto before = agents();
    // Returns a copy of kRuleYaml with the first occurrence of from replaced by to.
    auto with = [](std::string from, std::string to) {
        auto text = kRuleYaml;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        const char* name;
        std::string yaml;
        int status;
        const char* error_part;
    };
    // In "rules not a list" and "config not a mapping", the extra "old:"/"x:" key takes the
    // orphaned nested lines, so the YAML still parses and only the member's type is wrong. The 1
    // MiB comment line pushes the document past the 1 MB limit.
    const Case cases[] = {
        {"name taken", kRuleYaml, 409, "already exists"},
        {"broken YAML", with("  inputTopic: orders", "  inputTopic: [orders"), 400, "line "},
        {"another kind", with("kind: agent", "kind: pipeline"), 400, "kind"},
        {"another version", with("orvexVersion: 1", "orvexVersion: 2"), 400, "orvexVersion"},
        {"no version", with("orvexVersion: 1\n", ""), 400, "orvexVersion"},
        {"unknown engine", with("engine: rule-based", "engine: quantum"), 400, "engine"},
        {"rules not a list", with("    rules:\n", "    rules: 5\n    old:\n"), 400, "rules"},
        {"config not a mapping", with("  config:\n", "  config: 3\n  x:\n"), 400, "config"},
        {"blank name", with("name: Amount threshold", "name: \"  \""), 400, "name"},
        {"empty", "  \n", 400, "empty"},
        {"too large", kRuleYaml + "# " + std::string(1024 * 1024, 'x') + "\n", 413, "1 MB"},
    };
    for (const auto& c : cases) {
        auto res = import(c.yaml);
        EXPECT_EQ(res.status, c.status) << c.name << ": " << res.body;
        // value("error", "") gives an empty string when the member is missing, so a reply with no
        // error text fails this check.
        EXPECT_NE(res.json().value("error", "").find(c.error_part), std::string::npos)
            << c.name << ": " << res.body;
    }
    // Besides "line ", a syntax error must also name the column.
    auto broken = import(with("  inputTopic: orders", "  inputTopic: [orders"));
    EXPECT_NE(broken.json().value("error", "").find("column"), std::string::npos) << broken.body;
    // A "yaml" member that is not a string is refused.
    EXPECT_EQ(admin.post("/api/orvex/agents/import", {{"yaml", 5}}).status, 400);
    EXPECT_EQ(agents(), before);
}

TEST_F(AgentActions, CreateAndUpdateRefuseWhatNoEngineCanRun) {
    const auto kept = create({{"name", "Kept"}, {"config", {{"rules", json::array()}}}});
    const auto before = agents();
    // Each body is sent both as a create and as an update of kept. The cases cover an unknown
    // engine, malformed rules, condition and action shapes, an unknown action type, set_state
    // without its fields, unfinished conditions, a bad regex after "matches", a non-boolean
    // stopOnFirstMatch, operators given as an object, as numbers or with an unknown type, and
    // parallelism 0.
    const json bad[] = {
        {{"name", "A"}, {"engineType", "quantum"}},
        {{"name", "A"}, {"config", {{"rules", "amount > 1"}}}},
        {{"name", "A"}, {"config", {{"rules", {5}}}}},
        {{"name", "A"}, {"config", {{"rules", {{{"condition", 5}}}}}}},
        {{"name", "A"}, {"config", {{"rules", {{{"condition", "true"}, {"actions", "emit"}}}}}}},
        {{"name", "A"},
         {"config", {{"rules", {{{"condition", "true"}, {"actions", {{{"type", "launch"}}}}}}}}}},
        {{"name", "A"},
         {"config",
          {{"rules", {{{"condition", "true"}, {"actions", {{{"type", "set_state"}}}}}}}}}},
        {{"name", "A"}, {"config", {{"rules", {{{"condition", "amount >"}}}}}}},
        {{"name", "A"}, {"config", {{"rules", {{{"condition", "amount > 1 AND"}}}}}}},
        {{"name", "A"}, {"config", {{"rules", {{{"condition", "name matches \"([a-z\""}}}}}}},
        {{"name", "A"}, {"config", {{"stopOnFirstMatch", "yes"}}}},
        {{"name", "A"}, {"engineType", "streaming"}, {"config", {{"operators", {{"type", "x"}}}}}},
        {{"name", "A"},
         {"engineType", "streaming"},
         {"config", {{"operators", {{{"type", "no-such-operator"}}}}}}},
        {{"name", "A"}, {"engineType", "streaming"}, {"config", {{"operators", {1, 2}}}}},
        {{"name", "A"}, {"engineType", "streaming"}, {"config", {{"parallelism", 0}}}},
    };
    const auto kept_url = "/api/orvex/agents/" + kept["id"].get<std::string>();
    for (const auto& body : bad) {
        auto created = admin.post("/api/orvex/agents", body);
        EXPECT_EQ(created.status, 400) << body.dump() << " " << created.body;
        EXPECT_TRUE(created.json().contains("error")) << created.body;
        EXPECT_EQ(admin.put(kept_url, body).status, 400) << body.dump();
    }
    // Neither the creates nor the updates changed anything stored.
    EXPECT_EQ(agents(), before);
    // Every engine name the server accepts, including both "streaming" and "stream", is allowed on
    // update.
    for (const char* engine : {"rule-based", "llm", "mcp", "streaming", "stream"})
        EXPECT_EQ(admin.put(kept_url, {{"name", "Kept"}, {"engineType", engine}}).status, 200)
            << engine;
}

// A plain test rather than the fixture, because it needs two servers sharing one data directory.
TEST(AgentStatus, StartAndStopAreStoredPushedAndSurviveARestart) {
    const auto dir = make_temp_dir("orvex-agent-status");
    std::string id;
    {
        // The first server is ended with kill_hard inside this block, before the second one opens
        // the same directory.
        ServerProcess first({}, dir);
        const auto token = admin_token(first.port());
        Client admin(first.port(), token);
        id = admin.post("/api/orvex/agents", {{"name", "Router"}}).json()["id"];
        WsClient ws(first.port(), "/ws?token=" + token);
        // Waiting for the first "stats" message ensures the socket is receiving before start is
        // called, so the "agents" push that follows is not missed.
        ASSERT_TRUE(ws.next_of("stats"));
        auto started = admin.post("/api/orvex/agents/" + id + "/start", json::object());
        ASSERT_EQ(started.status, 200) << started.body;
        EXPECT_EQ(started.json()["status"], "running");
        auto pushed = ws.next_of("agents");
        ASSERT_TRUE(pushed);
        // data[0] is the only agent on this server.
        EXPECT_EQ((*pushed)["data"][0]["status"], "running") << pushed->dump();
        auto stats = ws.next_of("stats");
        ASSERT_TRUE(stats);
        EXPECT_EQ((*stats)["data"]["activeAgents"], 1) << stats->dump();
        first.kill_hard();
    }
    ServerProcess second({}, dir);
    // Logs in again with the admin credentials to get a token from the second server.
    const auto login =
        Client(second.port())
            .post("/api/auth/login", {{"username", kAdminName}, {"password", kAdminPassword}});
    ASSERT_EQ(login.status, 200) << login.body;
    const std::string token = login.json()["accessToken"];
    Client admin(second.port(), token);
    EXPECT_EQ(admin.get("/api/orvex/agents/" + id).json()["status"], "running");
    WsClient ws(second.port(), "/ws?token=" + token);
    ASSERT_TRUE(ws.next_of("stats"));
    // A JSON content type with no body at all must still be accepted by stop.
    HttpRequest bodiless;
    bodiless.method = "POST";
    bodiless.target = "/api/orvex/agents/" + id + "/stop";
    bodiless.headers = {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + token}};
    auto stopped = send(second.port(), bodiless);
    ASSERT_EQ(stopped.status, 200) << stopped.body;
    EXPECT_EQ(stopped.json()["status"], "stopped");
    auto pushed = ws.next_of("agents");
    ASSERT_TRUE(pushed);
    EXPECT_EQ((*pushed)["data"][0]["status"], "stopped");
    // After stop, the count of active agents drops back to 0.
    EXPECT_EQ(admin.get("/api/orvex/stats").json()["activeAgents"], 0);
    // Unknown ids give 404 for both start and stop.
    EXPECT_EQ(admin.post("/api/orvex/agents/missing/start", json::object()).status, 404);
    EXPECT_EQ(admin.post("/api/orvex/agents/missing/stop", json::object()).status, 404);
}

TEST_F(AgentActions, LlmAgentStartsOnlyWhenItsProviderAnswers) {
    const auto id = create({{"name", "Writer"}, {"engineType", "llm"}})["id"].get<std::string>();
    const auto start = "/api/orvex/agents/" + id + "/start";

    // Start still answers 200, but it reports the failure in status and message, and the stored
    // agent keeps that message as statusMessage.
    auto none = admin.post(start, json::object());
    ASSERT_EQ(none.status, 200) << none.body;
    EXPECT_EQ(none.json()["status"], "error");
    EXPECT_EQ(none.json()["message"], "No model provider is configured");
    EXPECT_EQ(agents().at(0)["status"], "error");
    EXPECT_EQ(agents().at(0)["statusMessage"], "No model provider is configured");

    ASSERT_EQ(admin.put("/api/orvex/settings", {{"llm", {{"provider", "ollama"}}}}).status, 200);
    // closed_port gives an address with no listener, so the provider cannot be reached.
    set_ollama("http://127.0.0.1:" + std::to_string(closed_port()));
    auto unreachable = admin.post(start, json::object());
    EXPECT_EQ(unreachable.json()["status"], "error");
    EXPECT_NE(unreachable.json().value("message", "").find("not reachable"), std::string::npos)
        << unreachable.body;

    // Any answer from the provider is enough to run, so this fake returns an empty model list for
    // every request.
    FakeHttp ollama([](const FakeRequest&) { return FakeAnswer{200, R"({"models":[]})"}; });
    set_ollama(ollama.base_url());
    auto reached = admin.post(start, json::object());
    EXPECT_EQ(reached.json()["status"], "running") << reached.body;
    // After a successful start, the earlier error message is gone from both the reply and the
    // stored agent.
    EXPECT_FALSE(reached.json().contains("message"));
    EXPECT_FALSE(agents().at(0).contains("statusMessage"));
    // Shows that start really contacted the configured provider.
    EXPECT_FALSE(ollama.requests().empty());
}

TEST_F(AgentActions, OllamaModelsComeFromTheConfiguredAddressOrReadOffline) {
    FakeHttp ollama([](const FakeRequest& r) {
        // Only /api/tags is answered, so the listing must read installed models from that path.
        if (r.target != "/api/tags") return FakeAnswer{404, "{}"};
        return FakeAnswer{
            200,
            R"({"models":[{"name":"llama3.2:3b","size":2019393189,"details":{"parameter_size":"3.2B"}}]})"};
    });
    set_ollama(ollama.base_url());
    auto connected = admin.get("/api/orvex/ollama/models").json();
    EXPECT_EQ(connected["status"], "connected");
    // Each installed entry is flattened, with parameter_size lifted out of details next to name
    // and size.
    EXPECT_EQ(connected["installed"],
              json::parse(R"([{"name":"llama3.2:3b","parameter_size":"3.2B","size":2019393189}])"));
    EXPECT_EQ(connected["available"], json::array());

    // An unreachable address still gives 200, with status "offline", empty lists and a non-empty
    // message.
    set_ollama("http://127.0.0.1:" + std::to_string(closed_port()));
    auto offline = admin.get("/api/orvex/ollama/models");
    ASSERT_EQ(offline.status, 200);
    EXPECT_EQ(offline.json()["status"], "offline");
    EXPECT_EQ(offline.json()["installed"], json::array());
    EXPECT_EQ(offline.json()["available"], json::array());
    EXPECT_FALSE(offline.json().value("message", "").empty());
}

TEST_F(AgentActions, CataloguesStartEmpty) {
    const std::pair<const char*, const char*> lists[] = {{"/api/orvex/pvsc/domains", "domains"},
                                                         {"/api/orvex/ml-models", "models"},
                                                         {"/api/orvex/wasm-modules", "modules"}};
    for (const auto& [path, member] : lists) {
        auto res = admin.get(path);
        ASSERT_EQ(res.status, 200) << path << " " << res.body;
        EXPECT_EQ(res.json(), json({{member, json::array()}})) << path;
        // Without a token, each list is refused with 401.
        EXPECT_EQ(Client(server.port()).get(path).status, 401) << path;
    }
}

} // namespace
} // namespace orvex::test
