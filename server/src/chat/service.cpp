/*
 * Runs chat turns and action confirmations for both the request path and the socket path. turn
 * validates the body, takes a rate-limit slot, loads the caller's conversation and its agent, and
 * resolves attachments. It then hands the request to TurnRunner and stores the user message with
 * the reply through SessionsRepo. confirm passes the answer to Actions, then marks the pending
 * action as resolved in the stored messages and appends the result to the conversation. assistant
 * finds or creates the single system agent that conversations fall back to.
 */
#include "chat/service.h"

#include "util/json_body.h"

namespace orvex::chat {
namespace {

using nlohmann::json;

constexpr std::size_t kTitleChars = 60;

// Cuts at 60 bytes, not characters, and steps back over continuation bytes so a multi-byte
// character is never split before the ellipsis is added.
std::string first_words(const std::string& text) {
    auto t = trimmed(text);
    if (t.size() <= kTitleChars) return t;
    auto cut = kTitleChars;
    while (cut > 0 && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80)
        --cut;
    return t.substr(0, cut) + "…";
}

// The attachment records as the console sent them, without the server's extracted text.
json shown_attachments(const json& records) {
    auto out = json::array();
    // Each record is copied, so erasing "text" leaves the caller's records unchanged.
    for (auto r : records) {
        r.erase("text");
        out.push_back(std::move(r));
    }
    return out;
}

} // namespace

// Members are built in declaration order (sessions, d_, actions_, limit_, runner_), so runner_
// receives sessions and actions_ after they already exist; the limiter uses the default turns per
// minute.
ChatService::ChatService(ChatDeps d)
    : sessions(d.db, d.now), d_(d),
      actions_(ToolDeps{d.db, d.agents, d.activity, d.pipelines, d.now, d.agents_changed}),
      limit_(d.now), runner_(TurnDeps{d.settings, d.keys, sessions, actions_}) {}

// The query prefers an agent flagged system = 1 and then the oldest one, and a plain name match
// also qualifies. If that row cannot be loaded, a new assistant is created, flagged as system and
// running, and agents_changed is signalled.
store::Result<json> ChatService::assistant() {
    auto rows = d_.db.query("SELECT id FROM agents WHERE system = 1 OR name = ? ORDER BY "
                            "system DESC, created_at LIMIT 1",
                            {std::string(kAssistantName)});
    if (!rows) return std::unexpected(rows.error());
    if (!rows->empty()) {
        auto got = d_.agents.get(rows->front().str("id"));
        if (!got) return std::unexpected(got.error());
        if (*got) return **got;
    }
    store::AgentInput in;
    in.name = kAssistantName;
    in.description = "The Orvex assistant";
    in.engine_type = "llm";
    auto created = d_.agents.create(in, "");
    if (!created) return created;
    const auto id = created->value("id", "");
    auto marked = d_.db.exec("UPDATE agents SET system = 1, status = 'running' WHERE id = ?", {id});
    if (!marked) return std::unexpected(marked.error());
    d_.agents_changed();
    auto got = d_.agents.get(id);
    if (!got || !*got) return std::unexpected("the assistant could not be read back");
    return **got;
}

// A requested agentId overrides the conversation's stored agent; when both are empty, the system
// assistant is used.
std::expected<json, ChatFailure> ChatService::agent_of(const json& session,
                                                       const std::string& requested) {
    auto id = requested.empty() ? session.value("agentId", "") : requested;
    if (id.empty()) {
        auto a = assistant();
        if (!a) return std::unexpected(ChatFailure{500, a.error()});
        return *a;
    }
    auto agent = d_.agents.get(id);
    if (!agent) return std::unexpected(ChatFailure{500, agent.error()});
    if (!*agent) return std::unexpected(ChatFailure{404, "No such agent"});
    return **agent;
}

// An empty reply stores only the user message; otherwise both are stored through add_turn, and the
// returned JSON is the reply's. failure stays at status 0 on success. The first message of an
// untitled conversation becomes its title, and a failed rename there is ignored.
json ChatService::store_turn(const TurnRequest& req, const json& session, const TurnReply& reply,
                             ChatFailure& failure) {
    NewMessage user{"user", req.message, shown_attachments(req.attachments)};
    NewMessage answer{"assistant", reply.content, json::array(), reply.tool_calls};
    answer.pending_action = reply.pending;
    auto stored = reply.content.empty() ? sessions.add(req.session_id, user)
                                        : sessions.add_turn(req.session_id, user, answer);
    if (!stored) {
        failure = {500, "Could not store the conversation: " + stored.error()};
        return {};
    }
    if (session.value("title", "").empty() && !req.message.empty())
        (void)sessions.rename(req.user, req.session_id, first_words(req.message));
    return *stored;
}

std::expected<json, ChatFailure> ChatService::turn(const ChatUser& user, const json& body,
                                                   const llm::PieceSink& on_piece,
                                                   const std::atomic<bool>* cancel) {
    TurnRequest req;
    req.user = user.id;
    req.org = user.org;
    req.session_id = str_member(body, "sessionId");
    req.message = str_member(body, "message");
    req.locale = str_member(body, "locale");
    // Validation runs before the limiter, so a malformed body uses no slot, but a turn that later
    // fails with 404, an empty message or a runner error has already used one.
    if (req.session_id.empty()) return std::unexpected(ChatFailure{400, "sessionId is required"});
    if (body.contains("message") && !body["message"].is_string())
        return std::unexpected(ChatFailure{400, "message must be text"});
    if (auto wait = limit_.take(user.id)) {
        return std::unexpected(
            ChatFailure{429, rate_limit_message(limit_.limit(), *wait), *wait, limit_.limit()});
    }
    auto session = sessions.get(user.id, req.session_id);
    if (!session) return std::unexpected(ChatFailure{500, session.error()});
    if (!*session) return std::unexpected(ChatFailure{404, "No such conversation"});
    auto agent = agent_of(**session, str_member(body, "agentId"));
    if (!agent) return std::unexpected(agent.error());
    // Attachment references are resolved for this user only, and any problem with them is answered
    // with 400.
    auto files = d_.uploads.attachments(user.id, body.value("attachments", json::array()));
    if (!files) return std::unexpected(ChatFailure{400, files.error()});
    req.attachments = std::move(*files);
    // A message made only of whitespace is accepted when it has at least one attachment.
    if (trimmed(req.message).empty() && req.attachments.empty())
        return std::unexpected(ChatFailure{400, "message is empty"});
    auto reply = runner_.run(*agent, req, on_piece, cancel);
    if (!reply) return std::unexpected(ChatFailure{reply.error().status, reply.error().message});
    ChatFailure failure{0, {}};
    auto stored = store_turn(req, **session, *reply, failure);
    if (failure.status != 0) return std::unexpected(failure);
    // messageId is null when only the user message was stored; timestamp then belongs to that user
    // message instead of a reply.
    json out{{"sessionId", req.session_id},
             {"content", reply->content},
             {"messageId", reply->content.empty() ? json(nullptr) : stored["id"]},
             {"timestamp", stored["timestamp"]},
             {"toolCalls", reply->tool_calls},
             {"stopped", reply->stopped}};
    // A waiting action's fields are copied to the top level of the answer, except resolved.
    if (reply->pending) {
        out["actionType"] = "pending_confirmation";
        for (const auto& [k, v] : reply->pending->items())
            if (k != "resolved") out[k] = v;
    }
    return out;
}

// Only a 200 outcome is handled here; 404 and 409 are returned unchanged.
ActionOutcome ChatService::confirm(const ChatUser& user, const std::string& action_id,
                                   bool confirmed) {
    auto outcome = actions_.answer(action_id, user.id, confirmed);
    if (outcome.http_status != 200) return outcome;
    auto& r = outcome.result;
    r["actionId"] = action_id;
    const auto status = r.value("status", "");
    // Maps the action's status to a resolution: executed or failed gives approved, cancelled gives
    // denied, and any other status gives expired.
    const auto how = status == "executed" || status == "failed" ? "approved"
                     : status == "cancelled"                    ? "denied"
                                                                : "expired";
    (void)sessions.resolve_action(action_id, how);
    auto session = d_.db.query("SELECT session_id FROM chat_actions WHERE id = ?", {action_id});
    if (session && !session->empty()) {
        r["sessionId"] = session->front().str("session_id");
        // Expired actions add no message; failed ones add an assistant message with is_error set.
        if (status != "expired") {
            NewMessage m{"assistant", r.value("content", ""), json::array(),
                         r.value("toolCalls", json::array())};
            m.is_error = status == "failed";
            if (auto stored = sessions.add(r["sessionId"], m)) {
                r["messageId"] = (*stored)["id"];
                r["timestamp"] = (*stored)["timestamp"];
            }
        }
    }
    if (!r.contains("toolCalls")) r["toolCalls"] = json::array();
    return outcome;
}

} // namespace orvex::chat
