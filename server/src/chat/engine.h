#pragma once
// The rule-based assistant behind the chat socket: reads a message, plans a reply and at most
// one action that needs the user's confirmation. No I/O here.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::chat {

struct PlannedAction {
    std::string tool;     // "create_agent" or "delete_agent"
    std::string argument; // the agent's name
    std::string confirmation;
    std::string risk; // "low" or "high"
};

struct ChatPlan {
    std::string reply;
    std::optional<PlannedAction> action;
};

ChatPlan plan_reply(std::string_view message, const std::vector<std::string>& agent_names);

// Pieces to stream: each word with its following space, so joining them gives the text back.
std::vector<std::string> stream_pieces(std::string_view text);

} // namespace orvex::chat
