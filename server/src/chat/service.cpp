#include "chat/service.h"

#include "util/ids.h"
#include "util/time.h"

namespace orvex::chat {

std::vector<std::string> ChatService::agent_names() {
    std::vector<std::string> names;
    if (auto list = agents_.list()) {
        for (const auto& a : *list)
            names.push_back(a.value("name", ""));
    }
    return names;
}

ChatTurn ChatService::answer(const std::string& session_id, const std::string& message,
                             const std::string& org_id) {
    auto plan = plan_reply(message, agent_names());
    ChatTurn turn;
    turn.pieces = stream_pieces(plan.reply);
    turn.done = {{"type", "chat_done"},
                 {"sessionId", session_id},
                 {"messageId", new_uuid()},
                 {"toolCalls", nlohmann::json::array()}};
    if (plan.action) {
        const auto action_id = new_uuid();
        {
            std::lock_guard lock(mutex_);
            pending_[action_id] = Pending{session_id, org_id, *plan.action};
        }
        turn.action = nlohmann::json{{"type", "chat_action"},
                                     {"sessionId", session_id},
                                     {"actionId", action_id},
                                     {"toolName", plan.action->tool},
                                     {"confirmationMessage", plan.action->confirmation},
                                     {"riskLevel", plan.action->risk},
                                     {"toolCallCount", 1}};
    }
    return turn;
}

std::expected<std::string, std::string> ChatService::execute(const Pending& p) {
    const auto& a = p.action;
    if (a.tool == "create_agent") {
        store::AgentInput in;
        in.name = a.argument;
        in.config = {{"rules", nlohmann::json::array()}};
        auto created = agents_.create(in, p.org_id);
        if (!created) return std::unexpected(created.error());
        (void)activity_.add((*created)["id"], a.argument, "Agent created from chat",
                            "agent_created");
        return "Created the agent \"" + a.argument + "\".";
    }
    auto list = agents_.list();
    if (!list) return std::unexpected(list.error());
    for (const auto& agent : *list) {
        if (agent.value("name", "") != a.argument) continue;
        auto removed = agents_.remove(agent["id"]);
        if (!removed) return std::unexpected(removed.error());
        (void)activity_.add(agent["id"], a.argument, "Agent deleted from chat", "agent_deleted");
        return "Deleted the agent \"" + a.argument + "\".";
    }
    return std::unexpected("The agent \"" + a.argument + "\" no longer exists.");
}

nlohmann::json ChatService::confirm(const std::string& session_id, const std::string& action_id,
                                    bool confirmed) {
    nlohmann::json out{{"type", "chat_confirm_result"}, {"sessionId", session_id},
                       {"actionId", action_id},         {"messageId", new_uuid()},
                       {"timestamp", now_iso()},        {"toolCalls", nlohmann::json::array()}};
    std::optional<Pending> pending;
    {
        std::lock_guard lock(mutex_);
        auto it = pending_.find(action_id);
        if (it != pending_.end() && it->second.session_id == session_id) {
            pending = it->second;
            pending_.erase(it);
        }
    }
    if (!pending) {
        out["status"] = "failed";
        out["error"] = "Unknown or already answered action";
        return out;
    }
    if (!confirmed) {
        out["status"] = "cancelled";
        out["content"] = "Cancelled; nothing was changed.";
        return out;
    }
    auto result = execute(*pending);
    const bool ok = result.has_value();
    out["status"] = ok ? "executed" : "failed";
    out[ok ? "content" : "error"] = ok ? *result : result.error();
    out["toolCalls"] = {
        {{"toolName", pending->action.tool}, {"status", ok ? "executed" : "failed"}}};
    if (ok) on_agents_changed_();
    return out;
}

} // namespace orvex::chat
