#pragma once
// Conversations and their messages, each conversation owned by one user: a session of another
// user reads as absent.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "store/db.h"

namespace orvex::chat {

struct NewMessage {
    NewMessage(std::string r, std::string text, nlohmann::json files = nlohmann::json::array(),
               nlohmann::json calls = nlohmann::json::array())
        : role(std::move(r)), content(std::move(text)), attachments(std::move(files)),
          tool_calls(std::move(calls)) {}
    std::string role; // "user" or "assistant"
    std::string content;
    nlohmann::json attachments = nlohmann::json::array();
    nlohmann::json tool_calls = nlohmann::json::array();
    std::optional<nlohmann::json> pending_action;
    bool is_error = false;
};

class SessionsRepo {
public:
    using Clock = std::function<std::int64_t()>;
    SessionsRepo(store::Db& db, Clock now) : db_(db), now_(std::move(now)) {}

    store::Result<nlohmann::json> list(const std::string& user); // newest first
    store::Result<nlohmann::json> create(const std::string& user, const std::string& agent_id);
    store::Result<std::optional<nlohmann::json>> get(const std::string& user,
                                                     const std::string& id);
    store::Result<std::optional<nlohmann::json>> messages(const std::string& user,
                                                          const std::string& id);
    store::Result<bool> rename(const std::string& user, const std::string& id,
                               const std::string& title);
    store::Result<bool> remove(const std::string& user, const std::string& id);
    // Drops the message and every later one of the session.
    store::Result<bool> drop_from(const std::string& user, const std::string& id,
                                  const std::string& message_id);
    // Stores the user's message and the reply together; the reply as answered.
    store::Result<nlohmann::json> add_turn(const std::string& session_id, const NewMessage& user,
                                           const NewMessage& reply);
    store::Result<nlohmann::json> add(const std::string& session_id, const NewMessage& m);
    // The last `limit` messages oldest first, as {role, content}, for the model.
    store::Result<nlohmann::json> recent(const std::string& session_id, int limit);
    store::Result<bool> set_feedback(const std::string& user, const std::string& message_id,
                                     const std::optional<std::string>& rating);
    // Marks the pending action of every message with that action id as resolved.
    store::Result<void> resolve_action(const std::string& action_id, const std::string& how);

private:
    store::Result<nlohmann::json> insert(const std::string& session_id, const NewMessage& m);
    store::Db& db_;
    Clock now_;
};

} // namespace orvex::chat
