// Running LLM and MCP agents against the real binary and a fake provider or tool server: the
// answer is published with the event's key; a failed call puts the agent in "error", publishes
// nothing and leaves the event to be taken again.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/agent_runtime_helpers.h"
#include "support/fake_http.h"

namespace orvex::test {
namespace {

using nlohmann::json;

// Every branch of both fakes' handler lambdas returns through this helper, so the lambdas deduce
// one return type, FakeAnswer, for all their return statements.
FakeAnswer answer_of(int status, std::string body) {
    FakeAnswer a;
    a.status = status;
    a.body = std::move(body);
    return a;
}

// An OpenAI-compatible provider that answers "Summary: " and the user message, or refuses.
class FakeProvider {
public:
    // This is atomic because the test flips it between calls while the fake may be answering the
    // server's requests.
    std::atomic<bool> refuse{false};
    // Any non-POST request, such as a model listing, gets an empty model list even while refusing,
    // so only chat calls fail. A refused POST gets a 500 whose message the agent's statusMessage
    // must carry. Otherwise the reply's content is "Summary: " plus the last message's content, so
    // a last content of "first" gives "Summary: first".
    FakeHttp http{[this](const FakeRequest& r) {
        if (r.method != "POST") return answer_of(200, R"({"models":[]})");
        if (refuse) return answer_of(500, R"({"error":{"message":"model m1 is not loaded"}})");
        // With exceptions off, a body that is not JSON parses to a discarded value instead of
        // throwing inside the handler.
        const auto body = json::parse(r.body, nullptr, false);
        const auto user = body["messages"].back().value("content", "");
        json answer = {
            {"choices", {{{"message", {{"role", "assistant"}, {"content", "Summary: " + user}}}}}}};
        return answer_of(200, answer.dump());
    }};
    // This returns the bodies of the POSTs only, which are the chat calls, in the order the fake
    // recorded them.
    std::vector<json> chats() const {
        std::vector<json> out;
        for (const auto& r : http.requests())
            if (r.method == "POST") out.push_back(json::parse(r.body, nullptr, false));
        return out;
    }
};

// Members are initialised in declaration order, so the server is up before the token is fetched
// from its port and the API client is built with that token.
class CallingAgents : public ::testing::Test {
protected:
    ServerProcess server;
    std::string token = admin_token(server.port());
    AgentApi api{Client(server.port(), token)};

    // It takes two separate settings writes: one selects the provider, and the other points its
    // base URL at the fake.
    void use_ollama_at(const std::string& base) {
        ASSERT_EQ(api.admin.put("/api/orvex/settings", {{"llm", {{"provider", "ollama"}}}}).status,
                  200);
        ASSERT_EQ(
            api.admin.put("/api/orvex/settings", {{"search", {{"ollamaBaseUrl", base}}}}).status,
            200);
    }
    // Every LLM agent reads "tickets". The returned value is the agent's id, which start and agent
    // take.
    std::string llm_agent(const std::string& name, const std::string& output, const json& config) {
        return api.create({{"name", name},
                           {"engineType", "llm"},
                           {"inputTopic", "tickets"},
                           {"outputTopic", output},
                           {"config", config}});
    }
};

TEST_F(CallingAgents, LlmAgentsPublishTheProvidersAnswerForEachEvent) {
    FakeProvider provider;
    use_ollama_at(provider.http.base_url());
    struct Case {
        const char* output;
        json config;
        std::string instructions;
    };
    // The prompt can be given as "systemPrompt" or the older "instructions". Either must become
    // the system message of the chat.
    const Case cases[] = {
        {"by-prompt",
         {{"model", "m1"}, {"systemPrompt", "Summarise the ticket"}},
         "Summarise the ticket"},
        {"by-instructions",
         {{"model", "m1"}, {"instructions", "Older prompt field"}},
         "Older prompt field"},
    };
    // Both agents are started before the publish, so each takes the single ticket.
    for (const auto& c : cases)
        ASSERT_EQ(api.start(llm_agent(c.output, c.output, c.config))["status"], "running");
    const json ticket = {{"id", "t-1"}, {"text", "Printer on fire"}};
    api.publish("tickets", ticket, "t-1");
    // The user message is the event pretty-printed with an indent of 2, so the expected answer is
    // "Summary: " followed by exactly that text.
    const auto sent = ticket.dump(2);
    for (const auto& c : cases) {
        ASSERT_TRUE(eventually([&] { return !api.events(c.output).empty(); })) << c.output;
        const auto out = api.events(c.output);
        ASSERT_EQ(out.size(), 1u) << c.output;
        EXPECT_EQ(out[0]["value"], "Summary: " + sent) << c.output;
        EXPECT_EQ(out[0]["key"], "t-1") << c.output;
    }
    // The two agents' chats arrive in any order, so the system messages are collected and then
    // searched, not matched by index.
    std::vector<json> systems;
    for (const auto& chat : provider.chats()) {
        EXPECT_EQ(chat["model"], "m1");
        ASSERT_EQ(chat["messages"].size(), 2u) << chat.dump();
        EXPECT_EQ(chat["messages"][1], json({{"role", "user"}, {"content", sent}}));
        systems.push_back(chat["messages"][0]);
    }
    // There are exactly two chats, one per agent, so no agent called twice for the one ticket.
    ASSERT_EQ(systems.size(), 2u);
    for (const auto& c : cases)
        EXPECT_NE(
            std::ranges::find(systems, json({{"role", "system"}, {"content", c.instructions}})),
            systems.end())
            << c.instructions;
}

TEST_F(CallingAgents, AFailedModelCallStopsTheAgentAndLeavesTheEventToBeTakenAgain) {
    // The provider is held by pointer so that it can be destroyed mid-test. Its base URL is kept
    // because the message checked at the end must still name it.
    auto provider = std::make_unique<FakeProvider>();
    const auto base = provider->http.base_url();
    use_ollama_at(base);
    const auto id = llm_agent("Summariser", "summaries", {{"model", "m1"}, {"systemPrompt", "S"}});
    ASSERT_EQ(api.start(id)["status"], "running");

    // Refusing is switched on only after start succeeds. GET requests are answered even while
    // refusing.
    provider->refuse = true;
    // The socket is opened before the publish so that the push of the agent's status change is not
    // missed. The first "stats" message marks the stream as live.
    WsClient ws(server.port(), "/ws?token=" + token);
    ASSERT_TRUE(ws.next_of("stats"));
    api.publish("tickets", "first");
    // The change is pushed to live clients as the routes' changes are.
    auto pushed = ws.next_of("agents", std::chrono::seconds(30));
    ASSERT_TRUE(pushed);
    // Only one agent exists in this server, so it is the first entry of the pushed list.
    EXPECT_EQ((*pushed)["data"][0]["status"], "error") << pushed->dump();
    ASSERT_TRUE(ws.next_of("stats"));
    ASSERT_TRUE(eventually([&] { return api.status_is(id, "error"); }));
    const auto message = api.agent(id).value("statusMessage", "");
    // The message names both the provider's base URL and the provider's own error text.
    EXPECT_NE(message.find(base), std::string::npos) << message;
    EXPECT_NE(message.find("model m1 is not loaded"), std::string::npos) << message;
    EXPECT_TRUE(api.events("summaries").empty());

    // Started again, the agent takes the event it failed on, once.
    provider->refuse = false;
    // Restarted with refusing off, the agent handles "first" again before "second". The exact list
    // of values shows each one was summarised once and in order.
    ASSERT_EQ(api.start(id)["status"], "running");
    api.publish("tickets", "second");
    ASSERT_TRUE(eventually([&] { return api.values("summaries").size() >= 2; }));
    EXPECT_EQ(api.values("summaries"), (std::vector<json>{"Summary: first", "Summary: second"}));

    // The provider goes away while the agent runs.
    provider.reset();
    api.publish("tickets", "third");
    ASSERT_TRUE(eventually([&] { return api.status_is(id, "error"); }));
    const auto gone = api.agent(id).value("statusMessage", "");
    // Once the fake is gone, the error wording changes from the provider's answer to its base URL
    // not being reachable.
    EXPECT_NE(gone.find("LLM provider " + base), std::string::npos) << gone;
    EXPECT_NE(gone.find("not reachable"), std::string::npos) << gone;
    // The count is still two, so "third" produced no output.
    EXPECT_EQ(api.values("summaries").size(), 2u);
}

// A hard kill skips a clean shutdown, and the provider leaves with its block. On resume, the
// second server finds the configured URL not answering.
TEST(ResumedAgents, AnAgentThatCanNoLongerRunAfterARestartGoesToError) {
    const auto dir = make_temp_dir("orvex-agent-resume");
    std::string id;
    {
        FakeProvider provider;
        ServerProcess first({}, dir);
        AgentApi api{Client(first.port(), admin_token(first.port()))};
        ASSERT_EQ(api.admin.put("/api/orvex/settings", {{"llm", {{"provider", "ollama"}}}}).status,
                  200);
        ASSERT_EQ(api.admin
                      .put("/api/orvex/settings",
                           {{"search", {{"ollamaBaseUrl", provider.http.base_url()}}}})
                      .status,
                  200);
        // No outputTopic is given here. The test checks only that the resume fails.
        id = api.create({{"name", "Writer"}, {"engineType", "llm"}, {"inputTopic", "in"}});
        ASSERT_EQ(api.start(id)["status"], "running");
        first.kill_hard();
    }
    ServerProcess second({}, dir);
    // The second process gets its token by logging in with the admin credentials.
    auto login =
        Client(second.port())
            .post("/api/auth/login", {{"username", kAdminName}, {"password", kAdminPassword}});
    AgentApi api{Client(second.port(), login.json().value("accessToken", ""))};
    ASSERT_TRUE(eventually([&] { return api.status_is(id, "error"); }));
    EXPECT_NE(api.agent(id).value("statusMessage", "").find("not reachable"), std::string::npos);
}

// A tool server speaking JSON-RPC over HTTP POST: tools/call answers the order it was given, or
// a JSON-RPC error when the arguments ask for one.
class FakeToolServer {
public:
    // A GET answers an empty object. A POST answers JSON-RPC 2.0 with the request's id. An
    // argument "fail": true gives error -32000 "lookup exploded". Otherwise it gives a text
    // content of "order " plus orderId, so orderId "o-1" gives "order o-1".
    FakeHttp http{[](const FakeRequest& r) {
        if (r.method != "POST") return answer_of(200, "{}");
        const auto call = json::parse(r.body, nullptr, false);
        const auto args = call["params"]["arguments"];
        json answer = {{"jsonrpc", "2.0"}, {"id", call["id"]}};
        if (args.value("fail", false))
            answer["error"] = {{"code", -32000}, {"message", "lookup exploded"}};
        else
            answer["result"] = {
                {"content", {{{"type", "text"}, {"text", "order " + args.value("orderId", "")}}}}};
        return answer_of(200, answer.dump());
    }};
    // Whole requests are kept, not just bodies, so the test can check which path was called and
    // which headers came with it.
    std::vector<FakeRequest> calls() const {
        std::vector<FakeRequest> out;
        for (const auto& r : http.requests())
            if (r.method == "POST") out.push_back(r);
        return out;
    }
};

TEST_F(CallingAgents, McpAgentsCallTheirToolOnTheConfiguredOrThePluginsServer) {
    FakeToolServer tools;
    // The plugin points at the "/mcp" path with an API key. This keeps its calls apart from the
    // "/rpc" path that the direct-URL agent uses.
    auto installed = api.admin.post(
        "/api/orvex/mcp/plugins",
        {{"pluginId", "mcp.custom-server"},
         {"config", {{"serverUrl", tools.http.base_url() + "/mcp"}, {"apiKey", "mcp-key-7"}}}});
    ASSERT_EQ(installed.status, 201) << installed.body;
    struct Case {
        const char* output;
        json config;
        const char* target; // where the fake sees the call
        const char* tool;
        const char* authorization; // the plugin's key goes only to the plugin's server
    };
    // "by-url" names a bare tool on its own server URL. "by-plugin" names the tool as the plugin
    // id followed by the tool name, and the fake must see only "call_tool" at the plugin's "/mcp"
    // URL.
    const Case cases[] = {
        {"by-url",
         {{"mcpServerUrl", tools.http.base_url() + "/rpc"}, {"mcpTools", {"lookup"}}},
         "/rpc",
         "lookup",
         ""},
        {"by-plugin",
         {{"mcpTools", {"mcp.custom-server.call_tool"}}},
         "/mcp",
         "call_tool",
         "Bearer mcp-key-7"},
    };
    std::vector<std::string> ids;
    for (const auto& c : cases) {
        ids.push_back(api.create({{"name", c.output},
                                  {"engineType", "mcp"},
                                  {"inputTopic", "orders"},
                                  {"outputTopic", c.output},
                                  {"config", c.config}}));
        ASSERT_EQ(api.start(ids.back())["status"], "running") << c.output;
    }
    // The event is keyed "o-1", and both agents must carry that key onto their outputs.
    api.publish("orders", {{"orderId", "o-1"}}, "o-1");
    for (const auto& c : cases) {
        ASSERT_TRUE(eventually([&] { return !api.events(c.output).empty(); })) << c.output;
        const auto out = api.events(c.output);
        EXPECT_EQ(out.at(0)["value"], "order o-1") << c.output;
        EXPECT_EQ(out.at(0)["key"], "o-1") << c.output;
        bool seen = false;
        // Both agents call the same fake, so requests are told apart by their target path.
        for (const auto& r : tools.calls()) {
            if (r.target != c.target) continue;
            const auto call = json::parse(r.body);
            EXPECT_EQ(call["jsonrpc"], "2.0");
            EXPECT_EQ(call["method"], "tools/call");
            EXPECT_EQ(call["params"]["name"], c.tool);
            // The tool's arguments are the event payload, passed unchanged.
            EXPECT_EQ(call["params"]["arguments"], json({{"orderId", "o-1"}}));
            const auto auth = r.headers.find("authorization");
            // A missing header counts as an empty string, so the "by-url" case asserts that no
            // Authorization header was sent.
            EXPECT_EQ(auth == r.headers.end() ? "" : auth->second, c.authorization) << c.output;
            seen = true;
        }
        EXPECT_TRUE(seen) << c.output;
    }

    // The second event asks the fake to fail. Each agent then goes to error, and its output topic
    // keeps only the first answer.
    api.publish("orders", {{"orderId", "o-2"}, {"fail", true}});
    for (std::size_t i = 0; i < ids.size(); ++i) {
        ASSERT_TRUE(eventually([&] { return api.status_is(ids[i], "error"); })) << cases[i].output;
        EXPECT_NE(api.agent(ids[i]).value("statusMessage", "").find("lookup exploded"),
                  std::string::npos);
        EXPECT_EQ(api.events(cases[i].output).size(), 1u) << cases[i].output;
    }
}

} // namespace
} // namespace orvex::test
