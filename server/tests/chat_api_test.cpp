// Agent chat against the real binary and a fake streaming provider: conversations, request and
// socket turns, stop, provider errors, confirmable actions (pipeline creation, expiry on the test
// clock), ratings, the rate limit, uploads and the body limits.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/agent_runtime_helpers.h"
#include "support/fake_provider.h"

namespace orvex::test {
namespace {

using nlohmann::json;

// Substring check used on error texts and message contents; an empty part always counts as found.
bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Each test gets a fresh server process. The members must stay in this order: the token is fetched
// from the running server's port, and the admin client needs both the port and the token.
class Chat : public ::testing::Test {
protected:
    // Called from the first member's initializer, so the variable is set before the server process
    // is launched and can inherit it.
    static ServerProcess start() {
        ::setenv("ORVEX_NATIVE_TEST_CLOCK", "1", 1);
        return ServerProcess();
    }
    ServerProcess server{start()};
    std::string token = admin_token(server.port());
    Client admin{server.port(), token};

    // The destructor body runs before the members are destroyed, so this only affects processes
    // started later; the running server already has its environment.
    ~Chat() override { ::unsetenv("ORVEX_NATIVE_TEST_CLOCK"); }

    // Two settings writes point the server at the fake: first the model choice, then the base URL
    // the fake listens on. ASSERT inside a void helper returns only from the helper, and the
    // calling test goes on after a failure.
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
    // Returns the new conversation id, or an empty string when the reply has none; a wrong status
    // is recorded without stopping the test.
    std::string new_session(const json& body = json::object()) {
        auto res = admin.post("/api/orvex/chat/sessions", body);
        EXPECT_EQ(res.status, 201) << res.body;
        return res.json().value("id", "");
    }
    // Returns the stored messages of a conversation in the order the tests index them: each user
    // message followed by its reply.
    json messages(const std::string& sid) {
        auto res = admin.get("/api/orvex/chat/sessions/" + sid);
        EXPECT_EQ(res.status, 200) << res.body;
        return res.json()["messages"];
    }
    // One request turn over HTTP. Attachments default to an empty array, so every body carries the
    // field.
    HttpResponse say(const std::string& sid, const std::string& text,
                     const json& attachments = json::array()) {
        return admin.post("/api/orvex/chat",
                          {{"sessionId", sid}, {"message", text}, {"attachments", attachments}});
    }
};

TEST_F(Chat, ConversationsAreListedRenamedTrimmedAndDeleted) {
    FakeChatProvider provider;
    use_provider(provider);
    const auto first = new_session();
    const auto second = new_session();
    auto list = admin.get("/api/orvex/chat/sessions").json()["sessions"];
    ASSERT_EQ(list.size(), 2U);
    EXPECT_EQ(list[0]["agentName"], "orvex-chat") << "the system assistant answers by default";

    // Each turn stores a user message and a reply, so two turns give 2 × 2 = 4 messages. The fake
    // answers by echoing the text after "Echo: ".
    ASSERT_EQ(say(first, "one").status, 200);
    ASSERT_EQ(say(first, "two").status, 200);
    list = admin.get("/api/orvex/chat/sessions").json()["sessions"];
    EXPECT_EQ(list[0]["id"], first) << "the conversation used last comes first";
    EXPECT_EQ(list[0]["messageCount"], 4);
    EXPECT_EQ(list[0]["lastMessage"], "Echo: two");
    EXPECT_EQ(list[0]["lastAssistantPreview"], "Echo: two");
    EXPECT_EQ(list[1]["id"], second);

    EXPECT_EQ(admin.put("/api/orvex/chat/sessions/" + first, {{"title", "Plans"}}).status, 200);
    // The title limit is inclusive: 201 characters are refused and exactly 200 are accepted.
    EXPECT_EQ(
        admin.put("/api/orvex/chat/sessions/" + first, {{"title", std::string(201, 'x')}}).status,
        400);
    EXPECT_EQ(
        admin.put("/api/orvex/chat/sessions/" + first, {{"title", std::string(200, 'x')}}).status,
        200);
    EXPECT_EQ(admin.put("/api/orvex/chat/sessions/nope", {{"title", "x"}}).status, 404);

    // Dropping the second user message drops it and its reply.
    auto before = messages(first);
    // The indices are 0 "one", 1 its reply, 2 "two", 3 its reply. Deleting index 2 removes it and
    // everything after it, which leaves 2 messages.
    ASSERT_EQ(before.size(), 4U);
    EXPECT_EQ(admin
                  .del("/api/orvex/chat/sessions/" + first + "/messages/" +
                       before[2]["id"].get<std::string>())
                  .status,
              204);
    auto after = messages(first);
    ASSERT_EQ(after.size(), 2U);
    EXPECT_EQ(after[1]["content"], "Echo: one");

    // Deletion gives 204; afterwards the conversation reads as 404 and only the second one is
    // listed.
    EXPECT_EQ(admin.del("/api/orvex/chat/sessions/" + first).status, 204);
    EXPECT_EQ(admin.get("/api/orvex/chat/sessions/" + first).status, 404);
    EXPECT_EQ(admin.get("/api/orvex/chat/sessions").json()["sessions"].size(), 1U);
}

TEST_F(Chat, ARequestTurnGoesThroughTheProviderWithHistoryAndTools) {
    FakeChatProvider provider;
    use_provider(provider);
    const auto sid = new_session();
    auto first = say(sid, "hello there");
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(first.json()["content"], "Echo: hello there");
    ASSERT_EQ(say(sid, "again").status, 200);

    // The fake keeps every chat request body it received, so two turns leave two records; the
    // second one shows the history.
    const auto chats = provider.chats();
    ASSERT_EQ(chats.size(), 2U);
    EXPECT_EQ(chats[1]["model"], "m1");
    EXPECT_EQ(chats[1]["stream"], true);
    std::vector<std::string> tools;
    for (const auto& t : chats[1]["tools"])
        tools.push_back(t["function"]["name"]);
    EXPECT_NE(std::ranges::find(tools, "create_pipeline"), tools.end());
    // system, the earlier turn (user and reply), the new message
    const auto& sent = chats[1]["messages"];
    // Index 0 is the system message, so the earlier user message is at 1 and its reply is at 2.
    ASSERT_EQ(sent.size(), 4U) << sent.dump();
    EXPECT_EQ(sent[1], json({{"role", "user"}, {"content", "hello there"}}));
    EXPECT_EQ(sent[2], json({{"role", "assistant"}, {"content", "Echo: hello there"}}));

    const auto stored = messages(sid);
    ASSERT_EQ(stored.size(), 4U);
    // Index 1 is the assistant reply, and its stored id is the messageId the turn returned.
    EXPECT_EQ(stored[1]["id"], first.json()["messageId"]);
    EXPECT_EQ(stored[0]["role"], "user");
    EXPECT_EQ(stored[1]["role"], "assistant");
}

TEST_F(Chat, WithoutAProviderBothPathsSaySoAndStoreNothing) {
    const auto sid = new_session();
    auto res = say(sid, "hello");
    EXPECT_EQ(res.status, 503);
    EXPECT_TRUE(has(res.json().value("error", ""), "No model provider is configured")) << res.body;

    // The socket takes the token as a query parameter instead of a header.
    WsClient ws(server.port(), "/ws?token=" + token);
    ws.send_json({{"type", "chat"}, {"sessionId", sid}, {"message", "hello"}});
    auto err = ws.next_of("chat_error");
    ASSERT_TRUE(err);
    EXPECT_EQ((*err)["sessionId"], sid);
    EXPECT_TRUE(has((*err)["error"].get<std::string>(), "No model provider is configured"));

    // An address where nothing listens is named as unreachable.
    ASSERT_EQ(admin.put("/api/orvex/settings", {{"llm", {{"provider", "ollama"}, {"model", "m"}}}})
                  .status,
              200);
    ASSERT_EQ(admin
                  .put("/api/orvex/settings",
                       {{"search",
                         {{"ollamaBaseUrl", "http://127.0.0.1:" + std::to_string(closed_port())}}}})
                  .status,
              200);
    // With a provider set but no listener on its port, the error names the address as unreachable,
    // and neither failed turn stored anything.
    res = say(sid, "hello");
    EXPECT_EQ(res.status, 503);
    EXPECT_TRUE(has(res.json().value("error", ""), "not reachable")) << res.body;
    EXPECT_TRUE(messages(sid).empty());
}

TEST_F(Chat, SocketTurnsStreamThePiecesAndStopKeepsThePartialText) {
    FakeChatProvider provider;
    use_provider(provider);
    const auto sid = new_session();
    WsClient ws(server.port(), "/ws?token=" + token);
    // The fake streams the echo as two pieces, "Echo: " and the message text. The locale "fr"
    // should then appear, quoted, in the system message at index 0.
    ws.send_json({{"type", "chat"}, {"sessionId", sid}, {"message", "streamed"}, {"locale", "fr"}});
    std::vector<std::string> pieces;
    json done;
    // Reads every socket message until chat_done. The ASSERT ends the test if next() returns
    // nothing before chat_done arrives.
    for (;;) {
        auto msg = ws.next();
        ASSERT_TRUE(msg) << "no chat_done";
        if ((*msg)["type"] == "chat_token") pieces.push_back((*msg)["content"]);
        if ((*msg)["type"] == "chat_done") {
            done = *msg;
            break;
        }
    }
    EXPECT_EQ(pieces, (std::vector<std::string>{"Echo: ", "streamed"}));
    EXPECT_EQ(done["sessionId"], sid);
    EXPECT_TRUE(done["toolCalls"].is_array());
    auto stored = messages(sid);
    ASSERT_EQ(stored.size(), 2U);
    EXPECT_EQ(stored[1]["id"], done["messageId"]);
    EXPECT_EQ(stored[1]["content"], "Echo: streamed");
    EXPECT_TRUE(has(provider.chats().back()["messages"][0]["content"], "\"fr\""))
        << "the locale reaches the model";

    ws.send_json({{"type", "chat"}, {"sessionId", sid}, {"message", "hold on"}});
    std::string partial;
    // Tokens are joined until they equal the partial text exactly, so the text is still recognised
    // when it arrives split over several tokens.
    while (partial != "Partial answer") {
        auto msg = ws.next_of("chat_token");
        ASSERT_TRUE(msg) << partial;
        partial += (*msg)["content"].get<std::string>();
    }
    // Stop is sent only after the partial text has arrived, so the stored reply is exactly that
    // text. The wait for chat_done is up to 20 seconds.
    ws.send_json({{"type", "chat_stop"}, {"sessionId", sid}});
    auto stopped = ws.next_of("chat_done", std::chrono::seconds(20));
    ASSERT_TRUE(stopped) << "the held provider call ends on stop";
    stored = messages(sid);
    // A stopped turn still stores both sides: the user message at 2 and the partial reply at 3.
    ASSERT_EQ(stored.size(), 4U);
    EXPECT_EQ(stored[2]["content"], "hold on");
    EXPECT_EQ(stored[3]["content"], "Partial answer");
    EXPECT_EQ(stored[3]["id"], (*stopped)["messageId"]);
}

TEST_F(Chat, ApprovingThePipelineToolCreatesItOnce) {
    FakeChatProvider provider;
    use_provider(provider);
    const auto sid = new_session();
    // This turn returns a pending confirmation instead of running the tool, and the pipeline list
    // stays empty until the action is answered.
    auto res = say(sid, "build me a pipeline");
    ASSERT_EQ(res.status, 200) << res.body;
    const auto reply = res.json();
    EXPECT_EQ(reply["actionType"], "pending_confirmation");
    EXPECT_EQ(reply["toolName"], "create_pipeline");
    EXPECT_EQ(reply["riskLevel"], "high");
    EXPECT_TRUE(has(reply["confirmationMessage"], "Lead flow"));
    EXPECT_TRUE(admin.get("/api/orvex/pipelines").json()["pipelines"].empty())
        << "nothing before the answer";

    const auto action = reply["actionId"].get<std::string>();
    // Approval returns status "executed" and Markdown content naming the pipeline and its two
    // stages, plus an HTML comment that carries the new pipeline id.
    auto ok = admin.post("/api/orvex/chat/confirm", {{"actionId", action}, {"confirmed", true}});
    ASSERT_EQ(ok.status, 200) << ok.body;
    const auto result = ok.json();
    EXPECT_EQ(result["status"], "executed");
    const auto content = result["content"].get<std::string>();
    EXPECT_TRUE(has(content, "**Lead flow** is ready")) << content;
    EXPECT_TRUE(has(content, "**Scorer** (llm)")) << content;
    EXPECT_TRUE(has(content, "**Router** (rule-based)")) << content;
    const auto marker = content.find("<!-- pipeline:");
    ASSERT_NE(marker, std::string::npos) << content;
    // "<!-- pipeline:" is 14 characters long. For "<!-- pipeline:p1 -->" the id starts at 14, and
    // its length is 16 − 0 − 14 = 2, where 16 is the position of " -->"; this gives "p1".
    const auto id = content.substr(marker + 14, content.find(" -->", marker) - marker - 14);
    auto pipeline = admin.get("/api/orvex/pipelines/" + id);
    ASSERT_EQ(pipeline.status, 200) << id;
    EXPECT_EQ(pipeline.json()["name"], "Lead flow");

    // A second approval of the same action gets 409, and no second pipeline is made.
    auto again = admin.post("/api/orvex/chat/confirm", {{"actionId", action}, {"confirmed", true}});
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(admin.get("/api/orvex/pipelines").json()["pipelines"].size(), 1U);

    // The stored action card is resolved, and the result is a message of the conversation.
    const auto stored = messages(sid);
    // The three messages are the user text, the assistant card whose pendingAction is now marked
    // approved, and the execution result.
    ASSERT_EQ(stored.size(), 3U);
    EXPECT_EQ(stored[1]["pendingAction"]["resolution"], "approved");
    EXPECT_EQ(stored[2]["id"], result["messageId"]);
}

TEST_F(Chat, DeniedAndExpiredActionsChangeNothing) {
    FakeChatProvider provider;
    use_provider(provider);
    const auto sid = new_session();
    auto denied = say(sid, "a pipeline please").json()["actionId"].get<std::string>();
    // Denying an action returns "cancelled" and creates nothing.
    auto res = admin.post("/api/orvex/chat/confirm", {{"actionId", denied}, {"confirmed", false}});
    ASSERT_EQ(res.status, 200);
    EXPECT_EQ(res.json()["status"], "cancelled");

    // Over the socket, with the answer five minutes and a second late.
    WsClient ws(server.port(), "/ws?token=" + token);
    ws.send_json({{"type", "chat"}, {"sessionId", sid}, {"message", "pipeline again"}});
    auto action = ws.next_of("chat_action");
    ASSERT_TRUE(action);
    EXPECT_EQ((*action)["toolName"], "create_pipeline");
    EXPECT_EQ((*action)["toolCallCount"], 1);
    // Moves the server's test clock ahead by 5 × 60 × 1000 + 1000 = 301000 ms without any real
    // waiting.
    ASSERT_EQ(admin.post("/api/orvex/test/clock", {{"advanceMs", 5 * 60 * 1000 + 1000}}).status,
              200);
    ws.send_json({{"type", "chat_confirm"},
                  {"sessionId", sid},
                  {"actionId", (*action)["actionId"]},
                  {"confirmed", true}});
    auto expired = ws.next_of("chat_confirm_result");
    ASSERT_TRUE(expired);
    EXPECT_EQ((*expired)["status"], "expired");
    EXPECT_TRUE(admin.get("/api/orvex/pipelines").json()["pipelines"].empty());
    // An action that was already denied can't be approved later (409), while an id that never
    // existed gets 404.
    EXPECT_EQ(
        admin.post("/api/orvex/chat/confirm", {{"actionId", denied}, {"confirmed", true}}).status,
        409);
    EXPECT_EQ(
        admin.post("/api/orvex/chat/confirm", {{"actionId", "nope"}, {"confirmed", true}}).status,
        404);
}

TEST_F(Chat, RuleBasedAgentsAnswerFromTheirRulesWithoutTheProvider) {
    FakeChatProvider provider;
    use_provider(provider);
    AgentApi api{admin};
    // A rule-based agent with one rule: the label "urgent", a condition on priority, and the
    // target "pager".
    const auto agent = api.create({{"name", "Triage"},
                                   {"engineType", "rule-based"},
                                   {"config",
                                    {{"rules",
                                      {{{"label", "urgent"},
                                        {"condition", "priority == \"high\""},
                                        {"target", "pager"}}}}}}});
    const auto sid = new_session({{"agentId", agent}});
    // The message is JSON whose priority is "high", which matches the rule. The reply names the
    // rule's label and target, and the provider gets no request.
    auto res = say(sid, R"({"priority": "high"})");
    ASSERT_EQ(res.status, 200) << res.body;
    EXPECT_TRUE(has(res.json()["content"], "rule \"urgent\"")) << res.body;
    EXPECT_TRUE(has(res.json()["content"], "\"pager\"")) << res.body;
    EXPECT_TRUE(provider.chats().empty());
    // The conversation list shows the bound agent's name instead of the default assistant.
    EXPECT_EQ(admin.get("/api/orvex/chat/sessions").json()["sessions"][0]["agentName"], "Triage");
}

TEST_F(Chat, RatingsMarkTheConversation) {
    FakeChatProvider provider;
    use_provider(provider);
    const auto sid = new_session();
    const auto mid = say(sid, "rate me").json()["messageId"].get<std::string>();
    auto negative = [&] {
        return admin.get("/api/orvex/chat/sessions").json()["sessions"][0]["hasNegativeFeedback"];
    };
    struct Case {
        json rating;
        int status;
        json stored; // null: no feedback field
        bool negative;
    };
    // The cases run in order on one reply, and each starts from the previous state. "down" sets
    // the negative flag, "up" replaces the rating and clears the flag, null removes the feedback
    // field, and "meh" is refused with 400, leaving the cleared state.
    const Case cases[] = {{"down", 200, "down", true},
                          {"up", 200, "up", false},
                          {nullptr, 200, nullptr, false},
                          {"meh", 400, nullptr, false}};
    for (const auto& c : cases) {
        auto res =
            admin.post("/api/orvex/chat/feedback", {{"messageId", mid}, {"rating", c.rating}});
        EXPECT_EQ(res.status, c.status) << c.rating;
        // Index 1 is the assistant reply that is being rated.
        const auto reply = messages(sid)[1];
        EXPECT_EQ(reply.contains("feedback") ? reply["feedback"] : json(nullptr), c.stored)
            << c.rating;
        EXPECT_EQ(negative(), c.negative) << c.rating;
    }
    EXPECT_EQ(
        admin.post("/api/orvex/chat/feedback", {{"messageId", "nope"}, {"rating", "up"}}).status,
        404);
}

// Up to 20 turns fit in a window. The 21st gets 429 with limit 20 and a Retry-After of 60 seconds,
// and the socket reports the same error text.
TEST_F(Chat, TheRateLimitAnswers429WithRetryAfter) {
    const auto sid = new_session();
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(say(sid, "hi").status, 503) << i; // counted even without a provider
    auto res = say(sid, "hi");
    ASSERT_EQ(res.status, 429);
    EXPECT_EQ(res.json()["limit"], 20);
    EXPECT_EQ(res.header("retry-after"), "60");
    WsClient ws(server.port(), "/ws?token=" + token);
    ws.send_json({{"type", "chat"}, {"sessionId", sid}, {"message", "hi"}});
    auto err = ws.next_of("chat_error");
    ASSERT_TRUE(err);
    EXPECT_EQ((*err)["error"], res.json()["error"]);
    // After 60000 ms a new window opens. The answer is 503 again because no provider is set, which
    // shows the turn got past the limit.
    ASSERT_EQ(admin.post("/api/orvex/test/clock", {{"advanceMs", 60 * 1000}}).status, 200);
    EXPECT_EQ(say(sid, "hi").status, 503) << "a minute later turns are taken again";
}

// Malformed JSON gets 400. A message of 1024 × 1024 + 10 = 1048586 bytes gets 413. A missing
// sessionId gets 400 and an unknown session gets 404, and none of these store a message.
TEST_F(Chat, BadBodiesAreRefusedAndStoreNothing) {
    const auto sid = new_session();
    EXPECT_EQ(admin.raw("POST", "/api/orvex/chat", "{not json").status, 400);
    const std::string big(1024 * 1024 + 10, 'x');
    EXPECT_EQ(admin.post("/api/orvex/chat", {{"sessionId", sid}, {"message", big}}).status, 413);
    EXPECT_EQ(admin.post("/api/orvex/chat", {{"message", "no session"}}).status, 400);
    EXPECT_EQ(say("nope", "hi").status, 404);
    EXPECT_TRUE(messages(sid).empty());
}

// Builds a one-part multipart body for the field "file", using the boundary that upload()
// declares. The filename is inserted as given, so path-like names reach the server unchanged.
std::string multipart(const std::string& filename, const std::string& data) {
    return "--B0undary\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + filename +
           "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + data + "\r\n--B0undary--\r\n";
}

// Sends the multipart body with a bearer token through a plain request, because the Client helpers
// send JSON bodies.
HttpResponse upload(std::uint16_t port, const std::string& token, const std::string& body) {
    HttpRequest req;
    req.method = "POST";
    req.target = "/api/orvex/uploads";
    req.body = body;
    req.headers = {{"Authorization", "Bearer " + token},
                   {"Content-Type", "multipart/form-data; boundary=B0undary"}};
    return send(port, req);
}

// Counts the entries of a directory. A missing directory sets ec and gives 0 instead of throwing.
std::size_t files_in(const std::filesystem::path& dir) {
    std::size_t n = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(dir, ec);
         !ec && it != std::filesystem::directory_iterator(); ++it)
        ++n;
    return n;
}

TEST_F(Chat, UploadsAreBoundedAndTheirTextReachesTheModel) {
    FakeChatProvider provider;
    use_provider(provider);
    const auto dir = server.data_dir() / "uploads";
    // (50U << 20) + 1 = 52428801 bytes, one over 50 MiB. It is refused with 413 and no file is
    // written.
    auto too_big =
        upload(server.port(), token, multipart("big.txt", std::string((50U << 20) + 1, 'a')));
    EXPECT_EQ(too_big.status, 413);
    EXPECT_EQ(files_in(dir), 0U);

    // The name "../../notes.html" is kept only as "notes.html", stored in the uploads directory
    // and not two levels above it; its type comes out as html.
    auto res =
        upload(server.port(), token,
               multipart("../../notes.html", "<h1>Quarterly</h1><p>Revenue &amp; costs</p>"));
    ASSERT_EQ(res.status, 201) << res.body;
    const auto record = res.json();
    EXPECT_EQ(record["filename"], "notes.html");
    EXPECT_EQ(record["sourceType"], "html");
    EXPECT_EQ(files_in(dir), 1U);
    EXPECT_FALSE(std::filesystem::exists(server.data_dir() / "notes.html"));

    auto pdf = upload(server.port(), token, multipart("scan.pdf", "%PDF-1.7 binary"));
    ASSERT_EQ(pdf.status, 201) << pdf.body;
    // The pdf is accepted, but the exe is refused with 415.
    EXPECT_EQ(upload(server.port(), token, multipart("tool.exe", "MZ")).status, 415);

    const auto sid = new_session();
    // The upload records are sent back as attachments. The model receives the html text with its
    // tags removed and "&amp;" turned into "&", plus a note that the pdf's text could not be read.
    auto turn = say(sid, "summarise", json::array({record, pdf.json()}));
    ASSERT_EQ(turn.status, 200) << turn.body;
    const auto sent = provider.chats().back()["messages"].back()["content"].get<std::string>();
    EXPECT_TRUE(has(sent, "Quarterly Revenue & costs")) << sent;
    EXPECT_FALSE(has(sent, "<h1>")) << sent;
    EXPECT_TRUE(has(sent, "\"scan.pdf\" (pdf): its text could not be read")) << sent;
    // The stored user message keeps only the typed text, and its attachment records hold no
    // extracted text.
    const auto stored = messages(sid)[0];
    EXPECT_EQ(stored["content"], "summarise");
    ASSERT_EQ(stored["attachments"].size(), 2U);
    EXPECT_FALSE(stored["attachments"][0].contains("text"));
    // An attachment whose fileId is unknown rejects the whole turn with 400.
    EXPECT_EQ(say(sid, "x", json::array({{{"fileId", "unknown"}}})).status, 400);
}

} // namespace
} // namespace orvex::test
