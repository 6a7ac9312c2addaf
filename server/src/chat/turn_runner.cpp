/*
 * Runs one chat turn against an agent. run sends rule-based agents that are not system agents
 * through describe_rules and hands the whole text to the sink at once. Every other agent goes to
 * ask_model, which builds the provider request from a system prompt, up to 20 stored messages of
 * the session and the new message with its attachments. ask_model then streams the answer and
 * passes it to take_tool_calls, where at most one tool call becomes an action held through
 * Actions, with its details returned for the user to approve.
 */
#include "chat/turn_runner.h"

#include "agents/engine/rules.h"
#include "llm/provider_settings.h"

namespace orvex::chat {
namespace {

using nlohmann::json;

constexpr int kHistoryMessages = 20;

constexpr const char* kAssistantPrompt =
    "You are the assistant of this Orvex server. You help the user build and run agents and "
    "pipelines. To change anything, call one of the tools; every call waits for the user's "
    "approval, so say what you are about to do.";

// The first non-empty string among systemPrompt and instructions wins; a non-object config or
// non-string values fall back to the built-in assistant prompt. The locale line is added to
// whichever prompt was chosen.
std::string system_prompt(const json& agent, const std::string& locale) {
    const auto config = agent.value("config", json::object());
    std::string prompt;
    for (const char* key : {"systemPrompt", "instructions"}) {
        if (prompt.empty() && config.is_object() && config.contains(key) && config[key].is_string())
            prompt = config[key].get<std::string>();
    }
    if (prompt.empty()) prompt = kAssistantPrompt;
    if (!locale.empty()) prompt += "\nAnswer in the language of the locale \"" + locale + "\".";
    return prompt;
}

std::string describe(const agents::RuleAction& a) {
    // Emit actions name their target topic, or the agent's output topic when none is set. State
    // actions name the operation and the key, and the value when it is not null.
    if (const auto* emit = std::get_if<agents::EmitAction>(&a.what)) {
        return "- rule \"" + a.rule + "\" emits " + emit->payload.dump() + " to " +
               (emit->target ? "the topic \"" + *emit->target + "\"" : "its output topic");
    }
    const auto& state = std::get<agents::StateAction>(a.what);
    return "- rule \"" + a.rule + "\" does " + state.operation + " on the state key \"" +
           state.key + "\"" + (state.value.is_null() ? "" : " with " + state.value.dump());
}

} // namespace

std::string describe_rules(const json& config, const std::string& message) {
    auto rules = agents::compile_rules(config);
    if (!rules) return "This agent's rules cannot be read: " + rules.error();
    // A message that is valid JSON, even a bare number, is evaluated as it is; any other text is
    // wrapped, so the text hi becomes {"message":"hi"} while {"a":1} is used directly.
    auto event = json::parse(message, nullptr, false);
    if (event.is_discarded()) event = json{{"message", message}};
    const auto actions = agents::evaluate_rules(*rules, event);
    if (actions.empty()) return "No rule matches this message, so nothing would happen.";
    // One action gets the heading "would trigger 1 action:", any other count the plural, and each
    // action follows on its own line.
    std::string out = "This message would trigger " + std::to_string(actions.size()) +
                      (actions.size() == 1 ? " action:" : " actions:");
    for (const auto& a : actions)
        out += "\n" + describe(a);
    return out;
}

// Attachments are appended in order after the message, separated by blank lines; one without a
// filename is called file.
std::string prompt_text(const std::string& message, const json& attachments) {
    std::string out = message;
    for (const auto& a : attachments) {
        const auto name = a.value("filename", std::string("file"));
        if (a.contains("text") && a["text"].is_string()) {
            out += "\n\n--- Attached file \"" + name + "\" ---\n" + a["text"].get<std::string>();
        } else {
            out += "\n\n(Attached file \"" + name + "\" (" + a.value("sourceType", "") +
                   "): its text could not be read, so its content is unknown.)";
        }
    }
    return out;
}

std::expected<TurnReply, TurnError> TurnRunner::run(const json& agent, const TurnRequest& req,
                                                    const llm::PieceSink& on_piece,
                                                    const std::atomic<bool>* cancel) {
    // A missing engineType counts as rule-based, and system agents always use the model whatever
    // their engine.
    const auto engine = agent.value("engineType", std::string("rule-based"));
    if (engine != "rule-based" || agent.value("system", false))
        return ask_model(agent, req, on_piece, cancel);
    TurnReply reply;
    reply.content = describe_rules(agent.value("config", json::object()), req.message);
    // A null sink is allowed; the reply is then only returned.
    if (on_piece) on_piece(reply.content);
    return reply;
}

std::expected<TurnReply, TurnError> TurnRunner::ask_model(const json& agent, const TurnRequest& req,
                                                          const llm::PieceSink& on_piece,
                                                          const std::atomic<bool>* cancel) {
    auto provider =
        llm::agent_provider(d_.settings, d_.keys, agent.value("config", json::object()));
    // When no provider is configured, the turn fails with 503 before anything is streamed.
    if (!provider) return std::unexpected(TurnError{503, provider.error()});
    auto messages =
        json::array({{{"role", "system"}, {"content", system_prompt(agent, req.locale)}}});
    // A failed history read is ignored, and the turn goes on without history.
    if (auto history = d_.sessions.recent(req.session_id, kHistoryMessages)) {
        for (auto& m : *history)
            messages.push_back(std::move(m));
    }
    // The new message comes after the history, with the attachment text folded into it.
    messages.push_back({{"role", "user"}, {"content", prompt_text(req.message, req.attachments)}});
    // The tool definitions are sent with every model request, whatever the agent.
    json body{{"model", provider->model}, {"messages", messages}, {"tools", tool_definitions()}};
    auto streamed = llm::chat_stream(provider->endpoint, body, on_piece, cancel);
    if (!streamed) return std::unexpected(TurnError{503, streamed.error()});
    return take_tool_calls(std::move(*streamed), req);
}

TurnReply TurnRunner::take_tool_calls(llm::StreamedReply streamed, const TurnRequest& req) {
    TurnReply reply;
    reply.content = std::move(streamed.content);
    reply.stopped = streamed.cancelled;
    // A cancelled stream keeps its partial content and never turns a tool call into an action.
    if (streamed.cancelled || streamed.tool_calls.empty()) return reply;
    // Only the first tool call is used; any others are counted in toolCallCount but not held.
    const auto& call = streamed.tool_calls.front();
    auto proposed = propose(call.name, call.arguments);
    // An unusable call is reported inside the reply rather than as a TurnError, so the turn still
    // succeeds.
    if (!proposed) {
        reply.tool_calls.push_back({{"toolName", call.name}, {"status", "failed"}});
        if (!reply.content.empty()) reply.content += "\n\n";
        reply.content += proposed.error() + ".";
        return reply;
    }
    auto id = d_.actions.hold(*proposed, req.session_id, req.user, req.org);
    if (!id) {
        reply.tool_calls.push_back({{"toolName", call.name}, {"status", "failed"}});
        reply.content += "\n\nThe action could not be saved: " + id.error();
        return reply;
    }
    // When the model wrote no text, the confirmation question becomes the reply.
    if (reply.content.empty()) reply.content = proposed->confirmation;
    // actionId is the id that Actions::answer later takes to approve or deny.
    reply.pending = json{{"actionId", *id},
                         {"toolName", proposed->tool},
                         {"confirmationMessage", proposed->confirmation},
                         {"riskLevel", proposed->risk},
                         {"toolCallCount", streamed.tool_calls.size()},
                         {"resolved", false}};
    return reply;
}

} // namespace orvex::chat
