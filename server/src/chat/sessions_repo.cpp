/*
 * Stores chat conversations and their messages in the chat_sessions and chat_messages tables, and
 * every read and write that takes a user id is restricted to that user's rows. Session JSON comes
 * from a single SELECT that adds the agent name, the message count, previews and a
 * negative-feedback flag. Message JSON decodes the stored JSON columns. Writes bump a global
 * touched counter, so list orders conversations by their last change without depending on the
 * clock.
 */
#include "chat/sessions_repo.h"

#include "util/ids.h"
#include "util/time.h"

namespace orvex::chat {
namespace {

using nlohmann::json;
using store::Result;

constexpr std::size_t kPreviewChars = 160;
// Selects one more than the highest touched value across all sessions: if the maximum is 41, the
// row written gets 42, and with no sessions it gets 1.
constexpr const char* kNextTouch = "(SELECT COALESCE(MAX(touched), 0) + 1 FROM chat_sessions)";

// Parses without throwing; text that is not valid JSON yields fallback.
json parsed(const std::string& text, json fallback) {
    auto doc = json::parse(text, nullptr, false);
    return doc.is_discarded() ? fallback : doc;
}

// Same cut as a conversation title, but at 160 bytes, backing off continuation bytes so a
// multi-byte character is never split.
std::string preview(const std::string& text) {
    if (text.size() <= kPreviewChars) return text;
    auto cut = kPreviewChars;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut) + "…";
}

// The trailing space lets a WHERE clause be appended directly. The LEFT JOIN keeps conversations
// whose agent row is gone, with agent_name set to ''.
constexpr const char* kSessionSelect =
    "SELECT s.id, s.title, s.agent_id, s.created_ms, s.updated_ms, COALESCE(a.name, '') AS "
    "agent_name, (SELECT COUNT(*) FROM chat_messages m WHERE m.session_id = s.id) AS n, "
    "(SELECT content FROM chat_messages m WHERE m.session_id = s.id ORDER BY seq DESC LIMIT 1) "
    "AS last_message, (SELECT content FROM chat_messages m WHERE m.session_id = s.id AND "
    "m.role = 'assistant' ORDER BY seq DESC LIMIT 1) AS last_reply, EXISTS (SELECT 1 FROM "
    "chat_messages m WHERE m.session_id = s.id AND m.feedback = 'down') AS negative "
    "FROM chat_sessions s LEFT JOIN agents a ON a.id = s.agent_id ";

json session_json(const store::Row& r) {
    return {{"id", r.str("id")},
            {"title", r.str("title")},
            {"agentId", r.str("agent_id")},
            {"agentName", r.str("agent_name")},
            {"createdAt", iso_from_ms(r.i64("created_ms"))},
            {"updatedAt", iso_from_ms(r.i64("updated_ms"))},
            {"lastMessage", preview(r.str("last_message"))},
            {"lastAssistantPreview", preview(r.str("last_reply"))},
            {"messageCount", r.i64("n")},
            {"hasNegativeFeedback", r.i64("negative") != 0}};
}

// feedback and pendingAction appear only when their columns are non-NULL; stored action text that
// does not parse becomes null.
json message_json(const store::Row& r) {
    json m{{"id", r.str("id")},
           {"sessionId", r.str("session_id")},
           {"role", r.str("role")},
           {"content", r.str("content")},
           {"timestamp", iso_from_ms(r.i64("created_ms"))},
           {"attachments", parsed(r.str("attachments"), json::array())},
           {"toolCalls", parsed(r.str("tool_calls"), json::array())},
           {"isError", r.i64("is_error") != 0}};
    if (!r.is_null("feedback")) m["feedback"] = r.str("feedback");
    if (!r.is_null("pending_action"))
        m["pendingAction"] = parsed(r.str("pending_action"), json(nullptr));
    return m;
}

} // namespace

// Most recently touched conversations come first.
Result<json> SessionsRepo::list(const std::string& user) {
    auto rows = db_.query(
        std::string(kSessionSelect) + "WHERE s.user_id = ? ORDER BY s.touched DESC", {user});
    if (!rows) return std::unexpected(rows.error());
    auto out = json::array();
    for (const auto& r : *rows)
        out.push_back(session_json(r));
    return out;
}

// The row is read back through get so the answer has the computed fields; if that read finds
// nothing, an empty object is returned.
Result<json> SessionsRepo::create(const std::string& user, const std::string& agent_id) {
    const auto id = new_uuid();
    const auto now = now_();
    auto done =
        db_.exec("INSERT INTO chat_sessions (id, user_id, agent_id, created_ms, updated_ms, "
                 "touched) VALUES (?, ?, ?, ?, ?, " +
                     std::string(kNextTouch) + ")",
                 {id, user, agent_id, now, now});
    if (!done) return std::unexpected(done.error());
    auto got = get(user, id);
    if (!got) return std::unexpected(got.error());
    return got->value_or(json::object());
}

Result<std::optional<json>> SessionsRepo::get(const std::string& user, const std::string& id) {
    auto rows =
        db_.query(std::string(kSessionSelect) + "WHERE s.user_id = ? AND s.id = ?", {user, id});
    if (!rows) return std::unexpected(rows.error());
    if (rows->empty()) return std::optional<json>{};
    return std::optional<json>{session_json(rows->front())};
}

// A storage error or a missing or foreign conversation is passed through unchanged, so callers
// answer 404 before any messages are read.
Result<std::optional<json>> SessionsRepo::messages(const std::string& user, const std::string& id) {
    auto session = get(user, id);
    if (!session || !*session) return session;
    auto rows = db_.query("SELECT * FROM chat_messages WHERE session_id = ? ORDER BY seq", {id});
    if (!rows) return std::unexpected(rows.error());
    auto out = json::array();
    for (const auto& r : *rows)
        out.push_back(message_json(r));
    return std::optional<json>{out};
}

// Renaming also bumps touched, so the conversation moves to the top of list; false means no row of
// this user matched.
Result<bool> SessionsRepo::rename(const std::string& user, const std::string& id,
                                  const std::string& title) {
    auto n = db_.exec("UPDATE chat_sessions SET title = ?, updated_ms = ?, touched = " +
                          std::string(kNextTouch) + " WHERE id = ? AND user_id = ?",
                      {title, now_(), id, user});
    if (!n) return std::unexpected(n.error());
    return *n > 0;
}

Result<bool> SessionsRepo::remove(const std::string& user, const std::string& id) {
    auto n = db_.exec("DELETE FROM chat_sessions WHERE id = ? AND user_id = ?", {id, user});
    if (!n) return std::unexpected(n.error());
    return *n > 0;
}

// Deletes the given message and every later one (seq at or above it); ownership is checked through
// get first.
Result<bool> SessionsRepo::drop_from(const std::string& user, const std::string& id,
                                     const std::string& message_id) {
    auto session = get(user, id);
    if (!session) return std::unexpected(session.error());
    if (!*session) return false;
    auto rows = db_.query("SELECT seq FROM chat_messages WHERE session_id = ? AND id = ?",
                          {id, message_id});
    if (!rows) return std::unexpected(rows.error());
    if (rows->empty()) return false;
    auto n = db_.exec("DELETE FROM chat_messages WHERE session_id = ? AND seq >= ?",
                      {id, rows->front().i64("seq")});
    if (!n) return std::unexpected(n.error());
    return true;
}

// Not transactional on its own; add and add_turn wrap it. pending_action is stored as NULL when
// absent and as JSON text otherwise, is_error as 0 or 1, and the conversation's updated_ms and
// touched are bumped.
Result<json> SessionsRepo::insert(const std::string& session_id, const NewMessage& m) {
    const auto id = new_uuid();
    const auto now = now_();
    store::Value pending = nullptr;
    if (m.pending_action) pending = m.pending_action->dump();
    auto done = db_.exec("INSERT INTO chat_messages (id, session_id, role, content, attachments, "
                         "tool_calls, pending_action, is_error, created_ms) VALUES (?, ?, ?, ?, ?, "
                         "?, ?, ?, ?)",
                         {id, session_id, m.role, m.content, m.attachments.dump(),
                          m.tool_calls.dump(), pending, std::int64_t{m.is_error ? 1 : 0}, now});
    if (!done) return std::unexpected(done.error());
    auto touched =
        db_.exec("UPDATE chat_sessions SET updated_ms = ?, touched = " + std::string(kNextTouch) +
                     " WHERE id = ?",
                 {now, session_id});
    if (!touched) return std::unexpected(touched.error());
    auto rows = db_.query("SELECT * FROM chat_messages WHERE id = ?", {id});
    if (!rows || rows->empty()) return std::unexpected("the stored message could not be read");
    return message_json(rows->front());
}

// Both inserts run inside one db_.transaction call; the result is the reply's JSON, or the first
// error met.
Result<json> SessionsRepo::add_turn(const std::string& session_id, const NewMessage& user,
                                    const NewMessage& reply) {
    return db_.transaction([&]() -> Result<json> {
        auto first = insert(session_id, user);
        if (!first) return first;
        return insert(session_id, reply);
    });
}

Result<json> SessionsRepo::add(const std::string& session_id, const NewMessage& m) {
    return db_.transaction([&] { return insert(session_id, m); });
}

// The inner query takes the newest limit messages that are not errors, and the outer query puts
// them back in order: with seq 1 to 5 and limit 3, it returns 3, 4, 5.
Result<json> SessionsRepo::recent(const std::string& session_id, int limit) {
    auto rows = db_.query("SELECT role, content FROM (SELECT seq, role, content FROM chat_messages "
                          "WHERE session_id = ? AND is_error = 0 ORDER BY seq DESC LIMIT ?) "
                          "ORDER BY seq",
                          {session_id, std::int64_t{limit}});
    if (!rows) return std::unexpected(rows.error());
    auto out = json::array();
    for (const auto& r : *rows)
        out.push_back({{"role", r.str("role")}, {"content", r.str("content")}});
    return out;
}

// A nullopt rating writes NULL and clears the feedback; only assistant messages in the user's own
// conversations can match.
Result<bool> SessionsRepo::set_feedback(const std::string& user, const std::string& message_id,
                                        const std::optional<std::string>& rating) {
    store::Value value = nullptr;
    if (rating) value = *rating;
    auto n = db_.exec("UPDATE chat_messages SET feedback = ? WHERE id = ? AND role = 'assistant' "
                      "AND session_id IN (SELECT id FROM chat_sessions WHERE user_id = ?)",
                      {value, message_id, user});
    if (!n) return std::unexpected(n.error());
    return *n > 0;
}

// Matches messages by the actionId inside the stored JSON via json_extract; when none match, it
// succeeds without changing anything.
Result<void> SessionsRepo::resolve_action(const std::string& action_id, const std::string& how) {
    auto rows = db_.query("SELECT id, pending_action FROM chat_messages WHERE pending_action IS "
                          "NOT NULL AND json_extract(pending_action, '$.actionId') = ?",
                          {action_id});
    if (!rows) return std::unexpected(rows.error());
    for (const auto& r : *rows) {
        auto action = parsed(r.str("pending_action"), json::object());
        action["resolved"] = true;
        action["resolution"] = how;
        auto n = db_.exec("UPDATE chat_messages SET pending_action = ? WHERE id = ?",
                          {action.dump(), r.str("id")});
        if (!n) return std::unexpected(n.error());
    }
    return {};
}

} // namespace orvex::chat
