#pragma once
// Chat turns for both paths (request and socket): checks the rate limit and the conversation,
// runs the turn with the conversation's agent and stores the user's message with the reply.
#include <atomic>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "agents/agents_repo.h"
#include "auth/keys.h"
#include "chat/rate_limit.h"
#include "chat/sessions_repo.h"
#include "chat/tools.h"
#include "chat/turn_runner.h"
#include "pipelines/pipelines_repo.h"
#include "settings/settings_repo.h"
#include "store/db.h"
#include "system/activity_repo.h"
#include "uploads/uploads_repo.h"

namespace orvex::chat {

inline constexpr const char* kAssistantName = "orvex-chat";

struct ChatDeps {
    store::Db& db;
    store::AgentsRepo& agents;
    store::ActivityRepo& activity;
    store::PipelinesRepo& pipelines;
    store::SettingsRepo& settings;
    const auth::Keys& keys;
    uploads::UploadsRepo& uploads;
    std::function<std::int64_t()> now;
    std::function<void()> agents_changed;
};

struct ChatFailure {
    ChatFailure(int s, std::string m, std::optional<std::int64_t> retry = {}, int per_minute = 0)
        : status(s), message(std::move(m)), retry_after(retry), limit(per_minute) {}
    int status;
    std::string message;
    std::optional<std::int64_t> retry_after; // with 429
    int limit = 0;                           // with 429
};

struct ChatUser {
    std::string id;
    std::string org;
};

class ChatService {
public:
    explicit ChatService(ChatDeps d);

    // body: sessionId, message, agentId, attachments, locale. The answer: content, messageId,
    // timestamp, toolCalls, and actionType/actionId/toolName/... when an action waits.
    std::expected<nlohmann::json, ChatFailure> turn(const ChatUser& user,
                                                    const nlohmann::json& body,
                                                    const llm::PieceSink& on_piece,
                                                    const std::atomic<bool>* cancel);
    // The answer to a pending action, stored in its conversation: status, content or error,
    // messageId, timestamp, toolCalls. http_status 404 unknown, 409 already answered.
    ActionOutcome confirm(const ChatUser& user, const std::string& action_id, bool confirmed);

    // The system assistant, created (running, LLM engine) when missing.
    store::Result<nlohmann::json> assistant();

    SessionsRepo sessions;

private:
    std::expected<nlohmann::json, ChatFailure> agent_of(const nlohmann::json& session,
                                                        const std::string& requested);
    nlohmann::json store_turn(const TurnRequest& req, const nlohmann::json& session,
                              const TurnReply& reply, ChatFailure& failure);

    ChatDeps d_;
    Actions actions_;
    RateLimit limit_;
    TurnRunner runner_;
};

} // namespace orvex::chat
