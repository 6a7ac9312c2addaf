#pragma once
// Chat turns and the actions waiting for confirmation, shared by every socket.
#include <expected>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "agents/agents_repo.h"
#include "chat/engine.h"
#include "system/activity_repo.h"

namespace orvex::chat {

struct ChatTurn {
    std::vector<std::string> pieces;      // streamed as chat_token
    nlohmann::json done;                  // chat_done
    std::optional<nlohmann::json> action; // chat_action, after chat_done
};

class ChatService {
public:
    ChatService(store::AgentsRepo& agents, store::ActivityRepo& activity,
                std::function<void()> on_agents_changed)
        : agents_(agents), activity_(activity), on_agents_changed_(std::move(on_agents_changed)) {}

    ChatTurn answer(const std::string& session_id, const std::string& message,
                    const std::string& org_id);
    // The chat_confirm_result message for a confirmation (or refusal) of a pending action.
    nlohmann::json confirm(const std::string& session_id, const std::string& action_id,
                           bool confirmed);

private:
    struct Pending {
        std::string session_id;
        std::string org_id;
        PlannedAction action;
    };
    std::expected<std::string, std::string> execute(const Pending& p);
    std::vector<std::string> agent_names();

    store::AgentsRepo& agents_;
    store::ActivityRepo& activity_;
    std::function<void()> on_agents_changed_;
    std::mutex mutex_;
    std::map<std::string, Pending> pending_;
};

} // namespace orvex::chat
