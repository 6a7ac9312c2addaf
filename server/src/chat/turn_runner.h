#pragma once
// One chat turn with one agent: LLM agents (and the system assistant) answer through the model
// provider with the chat tools, streaming the pieces; rule-based agents run the message through
// their rules and describe the planned actions.
#include <atomic>
#include <expected>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "auth/keys.h"
#include "chat/sessions_repo.h"
#include "chat/tools.h"
#include "llm/provider_client.h"
#include "settings/settings_repo.h"

namespace orvex::chat {

struct TurnRequest {
    std::string user;
    std::string org;
    std::string session_id;
    std::string message;
    std::string locale;
    // Upload records; `text` holds the extracted text when it could be read.
    nlohmann::json attachments = nlohmann::json::array();
};

struct TurnReply {
    std::string content;
    nlohmann::json tool_calls = nlohmann::json::array();
    std::optional<nlohmann::json> pending; // the action waiting for the user's answer
    bool stopped = false;
};

struct TurnError {
    int status; // 503 when no provider answers
    std::string message;
};

struct TurnDeps {
    store::SettingsRepo& settings;
    const auth::Keys& keys;
    SessionsRepo& sessions;
    Actions& actions;
};

class TurnRunner {
public:
    explicit TurnRunner(TurnDeps d) : d_(d) {}
    std::expected<TurnReply, TurnError> run(const nlohmann::json& agent, const TurnRequest& req,
                                            const llm::PieceSink& on_piece,
                                            const std::atomic<bool>* cancel);

private:
    std::expected<TurnReply, TurnError> ask_model(const nlohmann::json& agent,
                                                  const TurnRequest& req,
                                                  const llm::PieceSink& on_piece,
                                                  const std::atomic<bool>* cancel);
    TurnReply take_tool_calls(llm::StreamedReply reply, const TurnRequest& req);
    TurnDeps d_;
};

// What a rule-based agent would do with the message, in words.
std::string describe_rules(const nlohmann::json& config, const std::string& message);

// The user's words for the model: the message and each attachment's text (or a note saying the
// text could not be read).
std::string prompt_text(const std::string& message, const nlohmann::json& attachments);

} // namespace orvex::chat
