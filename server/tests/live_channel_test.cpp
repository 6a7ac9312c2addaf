// The event stream and the socket: authentication, change events and chat frames.
#include <gtest/gtest.h>

#include "support/fake_provider.h"
#include "support/session_helpers.h"

namespace orvex::test {
namespace {

class LiveChannel : public ::testing::Test {
protected:
    ServerProcess server;
    std::string token = admin_token(server.port());
    Client admin{server.port(), token};

    void use_provider(const FakeChatProvider& p) {
        ASSERT_EQ(
            admin.put("/api/orvex/settings", {{"llm", {{"provider", "ollama"}, {"model", "m1"}}}})
                .status,
            200);
        ASSERT_EQ(
            admin.put("/api/orvex/settings", {{"search", {{"ollamaBaseUrl", p.http.base_url()}}}})
                .status,
            200);
    }
    std::string new_session() {
        auto res = admin.post("/api/orvex/chat/sessions", nlohmann::json::object());
        EXPECT_EQ(res.status, 201) << res.body;
        return res.json().value("id", "");
    }
};

// Reads event-stream messages until one of `type` arrives.
std::optional<nlohmann::json> next_of(SseStream& s, const std::string& type) {
    for (int i = 0; i < 20; ++i) {
        auto ev = s.next();
        if (!ev) return std::nullopt;
        auto msg = nlohmann::json::parse(ev->data, nullptr, false);
        if (ev->name.empty() && msg.value("type", "") == type) return msg;
    }
    return std::nullopt;
}

TEST_F(LiveChannel, EventStreamNeedsATokenInHeaderOrQuery) {
    EXPECT_EQ(SseStream(server.port(), "/api/orvex/events/stream").status(), 401);
    EXPECT_EQ(SseStream(server.port(), "/api/orvex/events/stream?token=forged").status(), 401);
    SseStream header(server.port(), "/api/orvex/events/stream",
                     {{"Authorization", "Bearer " + token}});
    EXPECT_EQ(header.status(), 200);
    SseStream query(server.port(), "/api/orvex/events/stream?token=" + token);
    EXPECT_EQ(query.status(), 200);
    EXPECT_NE(query.head().find("text/event-stream"), std::string::npos);
    EXPECT_TRUE(next_of(query, "stats")) << "a snapshot on connect";
}

TEST_F(LiveChannel, AgentChangesReachStreamAndSocket) {
    SseStream sse(server.port(), "/api/orvex/events/stream?token=" + token);
    ASSERT_TRUE(next_of(sse, "stats"));
    WsClient ws(server.port(), "/ws?token=" + token);
    ASSERT_TRUE(ws.next_of("stats"));

    auto created =
        admin.post("/api/orvex/agents", {{"name", "Router"}, {"engineType", "rule-based"}});
    ASSERT_EQ(created.status, 201);
    auto sse_agents = next_of(sse, "agents");
    ASSERT_TRUE(sse_agents);
    ASSERT_EQ((*sse_agents)["data"].size(), 1U);
    EXPECT_EQ((*sse_agents)["data"][0]["name"], "Router");
    auto sse_stats = next_of(sse, "stats");
    ASSERT_TRUE(sse_stats);
    EXPECT_GE((*sse_stats)["data"]["eventsToday"].get<int>(), 1);
    auto ws_agents = ws.next_of("agents");
    ASSERT_TRUE(ws_agents);
    EXPECT_EQ((*ws_agents)["data"][0]["id"], created.json()["id"]);
}

TEST_F(LiveChannel, SocketRefusesMissingToken) {
    EXPECT_ANY_THROW(WsClient(server.port(), "/ws"));
    EXPECT_ANY_THROW(WsClient(server.port(), "/ws?token=forged"));
}

TEST_F(LiveChannel, ChatRepliesStreamAndFinish) {
    FakeChatProvider provider;
    use_provider(provider);
    const auto sid = new_session();
    WsClient ws(server.port(), "/ws?token=" + token);
    ws.send_json({{"type", "chat"}, {"sessionId", sid}, {"message", "hello"}, {"locale", "en"}});
    std::string reply;
    for (;;) {
        auto msg = ws.next();
        ASSERT_TRUE(msg) << "no chat_done";
        if ((*msg)["type"] == "chat_token") {
            EXPECT_EQ((*msg)["sessionId"], sid);
            reply += (*msg)["content"].get<std::string>();
        }
        if ((*msg)["type"] == "chat_done") {
            EXPECT_TRUE((*msg)["messageId"].is_string());
            EXPECT_TRUE((*msg)["toolCalls"].is_array());
            break;
        }
    }
    EXPECT_EQ(reply, "Echo: hello");
}

TEST_F(LiveChannel, ChatActionNeedsConfirmationThenRuns) {
    FakeChatProvider provider;
    use_provider(provider);
    const auto sid = new_session();
    WsClient ws(server.port(), "/ws?token=" + token);
    ws.send_json({{"type", "chat"}, {"sessionId", sid}, {"message", "make a pipeline"}});
    auto action = ws.next_of("chat_action");
    ASSERT_TRUE(action);
    EXPECT_EQ((*action)["toolName"], "create_pipeline");
    EXPECT_EQ((*action)["riskLevel"], "high");
    EXPECT_EQ((*action)["sessionId"], sid);
    EXPECT_TRUE(admin.get("/api/orvex/pipelines").json()["pipelines"].empty())
        << "nothing before confirmation";

    ws.send_json({{"type", "chat_confirm"},
                  {"sessionId", sid},
                  {"actionId", (*action)["actionId"]},
                  {"confirmed", true}});
    auto result = ws.next_of("chat_confirm_result");
    ASSERT_TRUE(result);
    EXPECT_EQ((*result)["status"], "executed");
    EXPECT_EQ((*result)["actionId"], (*action)["actionId"]);
    EXPECT_EQ((*result)["sessionId"], sid);
    EXPECT_EQ(admin.get("/api/orvex/pipelines").json()["pipelines"].size(), 1U);

    ws.send_json({{"type", "chat_confirm"},
                  {"sessionId", sid},
                  {"actionId", (*action)["actionId"]},
                  {"confirmed", true}});
    auto again = ws.next_of("chat_confirm_result");
    ASSERT_TRUE(again);
    EXPECT_EQ((*again)["status"], "failed") << "an action runs once";
    EXPECT_EQ(admin.get("/api/orvex/pipelines").json()["pipelines"].size(), 1U);
}

TEST_F(LiveChannel, ChatStopEndsTheStreamingReply) {
    FakeChatProvider provider;
    use_provider(provider);
    const auto sid = new_session();
    WsClient ws(server.port(), "/ws?token=" + token);
    // The provider keeps this stream open after its first pieces: only the stop ends the turn.
    ws.send_json({{"type", "chat"}, {"sessionId", sid}, {"message", "hold"}});
    auto first = ws.next_of("chat_token");
    ASSERT_TRUE(first);
    ws.send_json({{"type", "chat_stop"}, {"sessionId", sid}});
    auto done = ws.next_of("chat_done", std::chrono::seconds(20));
    ASSERT_TRUE(done);
    EXPECT_EQ((*done)["sessionId"], sid);
}

} // namespace
} // namespace orvex::test
