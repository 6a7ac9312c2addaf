/*
 * Runs one event through an agent's engine without publishing or storing anything, and shapes the
 * result for the tester. The engine type picks one of four runners; each returns an Outcome of
 * planned actions, tool calls, reasoning text and an error, and dry_run times the run and turns
 * the Outcome into JSON. Rule agents list each emit and state action with the names of the rules
 * that fired. Streaming agents step the compiled operator chain over the stored window state and
 * report only the windows the step changed. LLM agents make one chat completion call, and MCP
 * agents name the first tool they would call.
 */
#include "agents/agent_test_run.h"

#include <chrono>

#include "agents/engine/rules.h"
#include "agents/engine/stream.h"
#include "agents/runtime/runtime_repo.h"
#include "llm/provider_settings.h"

namespace orvex::agents {
namespace {

using nlohmann::json;

// An empty error means success; failed() fills only the error, so its actions and tool calls stay
// empty.
struct Outcome {
    json actions = json::array();
    json tool_calls = json::array();
    std::string reasoning;
    std::string error;
};

Outcome failed(std::string error) {
    Outcome out;
    out.error = std::move(error);
    return out;
}

Outcome run_rules(const json& agent, const json& value) {
    Outcome out;
    auto rules = compile_rules(agent.value("config", json::object()));
    if (!rules) return failed(rules.error());
    std::vector<std::string> fired;
    for (const auto& a : evaluate_rules(*rules, value)) {
        // Only consecutive actions of the same rule are merged: actions from rules A, A, B read
        // "A, B", while A, B, A reads "A, B, A".
        if (fired.empty() || fired.back() != a.rule) fired.push_back(a.rule);
        if (const auto* e = std::get_if<EmitAction>(&a.what)) {
            // An emit without its own target goes to the agent's outputTopic.
            out.actions.push_back({{"type", "emit"},
                                   {"target", e->target.value_or(agent.value("outputTopic", ""))},
                                   {"parameters", e->payload}});
        } else {
            // Any action that is not an emit is read as a state action.
            const auto& s = std::get<StateAction>(a.what);
            out.actions.push_back(
                {{"type", "set_state"},
                 {"target", s.key},
                 {"parameters", {{"operation", s.operation}, {"value", s.value}}}});
        }
    }
    if (fired.empty()) {
        out.reasoning = "No rule matched this event.";
    } else {
        out.reasoning = "Matched rules: ";
        for (std::size_t i = 0; i < fired.size(); ++i)
            out.reasoning += (i ? ", " : "") + fired[i];
    }
    return out;
}

// The keys whose windows the step changed, with their new windows.
json changed_windows(const WindowState& before, const WindowState& after) {
    const auto b = before.to_json().value("keys", json::object());
    const auto a = after.to_json().value("keys", json::object());
    auto out = json::object();
    for (const auto& [key, windows] : a.items())
        if (!b.contains(key) || b[key] != windows) out[key] = windows;
    return out;
}

Outcome run_stream(const TestRunDeps& d, const json& agent, const json& value,
                   std::int64_t now_ms) {
    auto chain = compile_chain(agent.value("config", json::object()).value("operators", json()));
    if (!chain) return failed(chain.error());
    store::RuntimeRepo repo(d.db);
    // The stored windows are only read; the step's new state is compared against them and never
    // saved.
    auto stored = repo.load_windows(agent.value("id", ""));
    if (!stored) return failed("Could not read the agent's window state");
    const auto step = stream_step(*chain, stored->state, value, now_ms);
    Outcome out;
    for (const auto& r : step.emitted)
        out.actions.push_back(
            {{"type", "emit"}, {"target", agent.value("outputTopic", "")}, {"parameters", r}});
    // State actions are listed only for chains with a window, since a chain without one has no
    // window state to report.
    if (chain->window) {
        for (const auto& [key, windows] : changed_windows(stored->state, step.state).items())
            out.actions.push_back(
                {{"type", "set_state"}, {"target", key}, {"parameters", {{"windows", windows}}}});
    }
    out.reasoning =
        step.emitted.empty()
            ? (chain->window ? "The event joins its window; no window closes yet."
                             : "The operator chain drops this event.")
            : "The operator chain produces " + std::to_string(step.emitted.size()) + " result(s).";
    return out;
}

std::string text_member(const json& config, const char* key) {
    return config.contains(key) && config[key].is_string() ? config[key].get<std::string>() : "";
}

Outcome run_llm(const TestRunDeps& d, const json& agent, const json& value) {
    const auto config = agent.value("config", json::object());
    auto provider = llm::agent_provider(d.settings, d.keys, config);
    if (!provider) return failed(provider.error());
    // The tester caps the provider call at 30 seconds, replacing whatever timeout the provider
    // settings gave.
    provider->endpoint.timeout = std::chrono::seconds(30);
    auto instructions = text_member(config, "systemPrompt");
    // systemPrompt is preferred; instructions is read only when systemPrompt is missing, empty or
    // not a string.
    if (instructions.empty()) instructions = text_member(config, "instructions");
    auto messages = json::array();
    if (!instructions.empty()) messages.push_back({{"role", "system"}, {"content", instructions}});
    messages.push_back({{"role", "user"},
                        {"content", value.is_string() ? value.get<std::string>() : value.dump()}});
    json body = {{"model", provider->model}, {"messages", messages}};
    // Temperature is passed on only when it is a number; otherwise the provider's default applies.
    if (config.contains("temperature") && config["temperature"].is_number())
        body["temperature"] = config["temperature"];
    auto answer = llm::chat_completion(provider->endpoint, body);
    if (!answer)
        return failed("LLM provider " + provider->endpoint.base_url + ": " + answer.error());
    Outcome out;
    out.reasoning = *answer;
    return out;
}

Outcome run_mcp(const json& agent, const json& value) {
    const auto config = agent.value("config", json::object());
    const auto tools = config.value("mcpTools", json::array());
    // Only the first entry of mcpTools is used, and it must be a string.
    if (!tools.is_array() || tools.empty() || !tools[0].is_string())
        return failed("An MCP agent needs a tool to call (mcpTools)");
    Outcome out;
    out.tool_calls.push_back({{"toolName", tools[0]}, {"input", value}});
    out.reasoning = "Planned, not called: the tool would receive the event as its input.";
    return out;
}

Outcome run_engine(const TestRunDeps& d, const json& agent, const json& value,
                   std::int64_t now_ms) {
    const auto engine = agent.value("engineType", "rule-based");
    // A missing engineType is treated as rule-based; "rules" also reaches the rule runner.
    if (engine == "rule-based" || engine == "rules") return run_rules(agent, value);
    if (engine == "streaming" || engine == "stream") return run_stream(d, agent, value, now_ms);
    if (engine == "llm") return run_llm(d, agent, value);
    if (engine == "mcp") return run_mcp(agent, value);
    return failed("The engine \"" + engine + "\" is not run by this server");
}

} // namespace

json dry_run(const TestRunDeps& d, const json& agent, const json& value, std::int64_t now_ms) {
    // A steady clock keeps the duration unaffected by wall-clock changes during the run.
    const auto started = std::chrono::steady_clock::now();
    const auto out = run_engine(d, agent, value, now_ms);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    json answer = {{"durationMs", took.count()},
                   {"usedRunningEngine", agent.value("status", "") == "running"},
                   {"actions", out.actions},
                   {"toolCalls", out.tool_calls}};
    // Reasoning and error are left out of the answer when they are empty.
    if (!out.reasoning.empty()) answer["reasoning"] = out.reasoning;
    if (!out.error.empty()) answer["error"] = out.error;
    return answer;
}

} // namespace orvex::agents
