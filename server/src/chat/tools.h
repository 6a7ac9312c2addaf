#pragma once
// The tools a chat agent may ask for. Each one waits for the user's answer: it is stored as a
// pending action, runs at most once when approved, and expires unanswered after five minutes.
#include <cstdint>
#include <expected>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "agents/agents_repo.h"
#include "pipelines/pipelines_repo.h"
#include "store/db.h"
#include "system/activity_repo.h"

namespace orvex::chat {

inline constexpr std::int64_t kActionLifetimeMs = 5 * 60 * 1000;

// The tools in the provider's (OpenAI) `tools` form.
nlohmann::json tool_definitions();

struct ProposedAction {
    std::string tool;
    nlohmann::json args;
    std::string confirmation; // what the user is asked
    std::string risk;         // "low" or "high"
};

// A tool call of the model read into an action; an error (for the reply) when the tool is
// unknown or its arguments are unusable.
std::expected<ProposedAction, std::string> propose(const std::string& tool,
                                                   const std::string& arguments);

struct ActionOutcome {
    int http_status = 200; // 404 unknown, 409 already answered
    nlohmann::json result; // status, content or error, toolCalls
};

struct ToolDeps {
    store::Db& db;
    store::AgentsRepo& agents;
    store::ActivityRepo& activity;
    store::PipelinesRepo& pipelines;
    std::function<std::int64_t()> now;
    std::function<void()> agents_changed;
};

class Actions {
public:
    explicit Actions(ToolDeps d) : d_(std::move(d)) {}
    // Stores the action as pending; its id.
    std::expected<std::string, std::string> hold(const ProposedAction& a,
                                                 const std::string& session_id,
                                                 const std::string& user, const std::string& org);
    // Answers a pending action of this user once: approved runs it, denied cancels it.
    ActionOutcome answer(const std::string& action_id, const std::string& user, bool confirmed);

private:
    std::expected<std::string, std::string> run(const std::string& tool, const nlohmann::json& args,
                                                const std::string& org, const std::string& user);
    std::expected<std::string, std::string>
    create_pipeline(const nlohmann::json& args, const std::string& org, const std::string& user);
    ToolDeps d_;
};

} // namespace orvex::chat
