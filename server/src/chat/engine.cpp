/*
 * Plans the rule-based assistant's reply from the user's text alone. The text is trimmed and
 * compared case-insensitively against a fixed order of rules: create-agent and delete-agent
 * prefixes come first, then the keywords "agents" and "help", then greetings, and finally a
 * fallback. Only the two prefix rules return a PlannedAction. stream_pieces cuts a finished reply
 * into pieces for streaming.
 */
#include "chat/engine.h"

#include <algorithm>
#include <cctype>

namespace orvex::chat {
namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Strips spaces, newlines and quotes from both ends, and also trailing . ! ?; for example,
// "\"create agent Bob!\"" becomes create agent Bob.
std::string trim(std::string_view s) {
    auto b = s.find_first_not_of(" \t\r\n\"'");
    if (b == std::string_view::npos) return {};
    auto e = s.find_last_not_of(" \t\r\n\"'.!?");
    return std::string(s.substr(b, e - b + 1));
}

// Lowercases only the head of msg, so prefix must be given in lowercase; the remainder is trimmed,
// and an empty remainder counts as no match.
std::optional<std::string> after_prefix(std::string_view msg, std::string_view prefix) {
    if (lower(msg.substr(0, prefix.size())) != prefix) return std::nullopt;
    auto rest = trim(msg.substr(prefix.size()));
    if (rest.empty()) return std::nullopt;
    return rest;
}

std::string list_reply(const std::vector<std::string>& names) {
    if (names.empty()) return "You have no agents yet. Say \"create agent <name>\" to make one.";
    std::string out = "You have " + std::to_string(names.size()) + " agent" +
                      (names.size() == 1 ? "" : "s") + ":";
    for (const auto& n : names)
        out += "\n- " + n;
    return out;
}

const char* kHelp = "I am the local assistant of this Orvex server. I can:\n"
                    "- list your agents (\"list agents\")\n"
                    "- create an agent (\"create agent <name>\")\n"
                    "- delete an agent (\"delete agent <name>\")";

} // namespace

// The create rule does not look at agent_names; the delete rule finds the agent case-insensitively
// and reports the stored spelling, so "delete agent BOB" targets "Bob".
ChatPlan plan_reply(std::string_view message, const std::vector<std::string>& agent_names) {
    const auto text = trim(message);
    const auto low = lower(text);
    if (text.empty()) return {"Please type a message.", std::nullopt};
    if (auto name = after_prefix(text, "create agent ")) {
        return {"I can create the rule-based agent \"" + *name + "\" for you. Please confirm.",
                PlannedAction{"create_agent", *name, "Create the agent \"" + *name + "\"?", "low"}};
    }
    if (auto name = after_prefix(text, "delete agent ")) {
        auto found = std::find_if(agent_names.begin(), agent_names.end(),
                                  [&](const std::string& n) { return lower(n) == lower(*name); });
        if (found == agent_names.end()) return {"There is no agent named \"" + *name + "\".", {}};
        return {"Deleting \"" + *found + "\" cannot be undone. Please confirm.",
                PlannedAction{"delete_agent", *found,
                              "Delete the agent \"" + *found + "\"? This cannot be undone.",
                              "high"}};
    }
    if (low.find("agents") != std::string::npos) return {list_reply(agent_names), std::nullopt};
    if (low.find("help") != std::string::npos) return {kHelp, std::nullopt};
    if (low.starts_with("hello") || low.starts_with("hi") || low.starts_with("hey")) {
        return {"Hello! How can I help with your agents today?", std::nullopt};
    }
    return {"I did not understand that. " + std::string(kHelp), std::nullopt};
}

// Each piece ends just after a space or newline, so "a b\nc" gives "a ", "b\n" and "c"; empty text
// gives no pieces.
std::vector<std::string> stream_pieces(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < text.size()) {
        auto space = text.find_first_of(" \n", start);
        auto end = space == std::string_view::npos ? text.size() : space + 1;
        out.emplace_back(text.substr(start, end - start));
        start = end;
    }
    return out;
}

} // namespace orvex::chat
