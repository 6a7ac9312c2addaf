/*
 * Registers the chat HTTP endpoints under /api/orvex/chat, each at Access::User, and turns
 * requests into calls on ChatService or its sessions repository. Every handler reads the owner
 * from q.user, so one user never reaches another's conversations through these routes. The results
 * map the same way throughout: a storage error becomes storage_failure, a false or empty result
 * becomes 404, and a ChatFailure goes out through failure_answer. Turns and confirmations go
 * through the service, which applies the rate limit and stores messages. Listing, renaming,
 * deleting and rating go straight to SessionsRepo.
 */
#include "chat/chat_routes.h"

#include "http/answers.h"
#include "util/json_body.h"

namespace orvex {
namespace {

using http::Access;
using http::Request;
using http::Response;
using nlohmann::json;

constexpr std::size_t kMaxTitleChars = 200;

// Dereferences q.user without a check; every caller is a handler registered below with
// Access::User.
chat::ChatUser user_of(const Request& q) {
    return {q.user->id, q.user->org_id};
}

// Counts UTF-8 code points by counting each byte that is not a continuation byte (10xxxxxx): "é"
// is two bytes, 0xC3 0xA9, and counts as 1.
std::size_t characters(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

Response list_sessions(chat::ChatService& chat, const Request& q) {
    (void)chat.assistant(); // the default conversation partner exists before the first chat
    auto list = chat.sessions.list(q.user->id);
    if (!list) return http::storage_failure("Could not read conversations", list.error());
    return Response::json(200, {{"sessions", *list}});
}

// A missing or empty agentId falls back to the system assistant, which is created if it does not
// exist yet.
Response create_session(chat::ChatService& chat, const Request& q) {
    auto body = http::read_json_object(q);
    if (!body) return body.error();
    auto agent_id = str_member(*body, "agentId");
    if (agent_id.empty()) {
        auto assistant = chat.assistant();
        if (!assistant) return http::storage_failure("Could not prepare the assistant");
        agent_id = assistant->value("id", "");
    }
    auto created = chat.sessions.create(q.user->id, agent_id);
    if (!created)
        return http::storage_failure("Could not create the conversation", created.error());
    return Response::json(201, *created);
}

// The outer Result carries a storage error (500 path) and the inner optional is empty when the
// conversation is missing or belongs to someone else (404).
Response read_session(chat::ChatService& chat, const Request& q) {
    auto messages = chat.sessions.messages(q.user->id, q.params.at("id"));
    if (!messages)
        return http::storage_failure("Could not read the conversation", messages.error());
    if (!*messages) return Response::error(404, "No such conversation");
    return Response::json(200, {{"messages", **messages}});
}

Response rename_session(chat::ChatService& chat, const Request& q) {
    auto body = http::read_json_object(q);
    if (!body) return body.error();
    if (!body->contains("title") || !(*body)["title"].is_string())
        return Response::error(400, "title must be text");
    // The title is trimmed before it is measured, and the limit counts code points rather than
    // bytes, so 200 multi-byte characters still pass.
    const auto title = trimmed((*body)["title"].get<std::string>());
    if (characters(title) > kMaxTitleChars)
        return Response::error(400, "title is longer than 200 characters");
    auto done = chat.sessions.rename(q.user->id, q.params.at("id"), title);
    if (!done) return http::storage_failure("Could not rename the conversation", done.error());
    if (!*done) return Response::error(404, "No such conversation");
    // The session is read back only for the response; if that read fails, the rename has still
    // happened and the answer is 200 with an empty object.
    auto session = chat.sessions.get(q.user->id, q.params.at("id"));
    return Response::json(200, session && *session ? **session : json::object());
}

Response delete_session(chat::ChatService& chat, const Request& q) {
    auto done = chat.sessions.remove(q.user->id, q.params.at("id"));
    if (!done) return http::storage_failure("Could not delete the conversation", done.error());
    if (!*done) return Response::error(404, "No such conversation");
    return Response::no_content();
}

Response drop_messages(chat::ChatService& chat, const Request& q) {
    auto done = chat.sessions.drop_from(q.user->id, q.params.at("id"), q.params.at("mid"));
    if (!done) return http::storage_failure("Could not delete the messages", done.error());
    if (!*done) return Response::error(404, "No such message");
    return Response::no_content();
}

// Only 429 answers carry the limit and the wait, both in the body and in the Retry-After header;
// this dereferences retry_after, which ChatService::turn always fills for its 429 failure.
Response failure_answer(const chat::ChatFailure& f) {
    if (f.status != 429) return Response::error(f.status, f.message);
    return Response::json(
               429,
               {{"error", f.message}, {"limit", f.limit}, {"retryAfterSeconds", *f.retry_after}})
        .with_header("Retry-After", std::to_string(*f.retry_after));
}

Response turn(chat::ChatService& chat, const Request& q) {
    auto body = http::read_json_object(q);
    if (!body) return body.error();
    // The request path passes no piece sink and no cancel flag, so the whole reply is returned in
    // one response.
    auto reply = chat.turn(user_of(q), *body, {}, nullptr);
    if (!reply) return failure_answer(reply.error());
    return Response::json(200, *reply);
}

Response confirm(chat::ChatService& chat, const Request& q) {
    auto body = http::read_json_object(q);
    if (!body) return body.error();
    const auto action = str_member(*body, "actionId");
    // confirmed must be a JSON boolean; a string such as "true" is rejected with 400.
    if (action.empty() || !body->contains("confirmed") || !(*body)["confirmed"].is_boolean())
        return Response::error(400, "actionId and confirmed (true or false) are required");
    auto outcome = chat.confirm(user_of(q), action, (*body)["confirmed"].get<bool>());
    // The status comes from the service as it is: 200, or 404 or 409 for an unknown or already
    // answered action.
    return Response::json(outcome.http_status, outcome.result);
}

Response feedback(chat::ChatService& chat, const Request& q) {
    auto body = http::read_json_object(q);
    if (!body) return body.error();
    // An absent or null rating stays nullopt, and the repository then stores NULL, which clears an
    // earlier rating.
    std::optional<std::string> rating;
    if (body->contains("rating") && !(*body)["rating"].is_null()) {
        const auto r = str_member(*body, "rating");
        if (r != "up" && r != "down")
            return Response::error(400, "rating must be up, down or null");
        rating = r;
    }
    // The update only matches assistant messages in this user's own conversations, so rating a
    // user message or someone else's reply ends in 404.
    auto done = chat.sessions.set_feedback(q.user->id, str_member(*body, "messageId"), rating);
    if (!done) return http::storage_failure("Could not store the rating", done.error());
    if (!*done) return Response::error(404, "No such reply");
    return Response::json(200, {{"messageId", str_member(*body, "messageId")},
                                {"rating", rating ? json(*rating) : json(nullptr)}});
}

} // namespace

// The route lambdas capture chat by reference, so the ChatService must outlive the router; fn is
// copied into each route.
void add_chat_routes(http::Router& r, chat::ChatService& chat) {
    const std::string base = "/api/orvex/chat";
    auto on = [&](const char* method, const std::string& path,
                  Response (*fn)(chat::ChatService&, const Request&)) {
        r.add(method, path, Access::User, [&chat, fn](Request& q) { return fn(chat, q); });
    };
    on("GET", base + "/sessions", list_sessions);
    on("POST", base + "/sessions", create_session);
    on("GET", base + "/sessions/{id}", read_session);
    on("PUT", base + "/sessions/{id}", rename_session);
    on("DELETE", base + "/sessions/{id}", delete_session);
    on("DELETE", base + "/sessions/{id}/messages/{mid}", drop_messages);
    // The turn itself is posted to the base path with no suffix.
    on("POST", base, turn);
    on("POST", base + "/confirm", confirm);
    on("POST", base + "/feedback", feedback);
}

} // namespace orvex
