// Rule-based agents: each event's value goes through the agent's rules; emit actions publish
// their payload, set_state actions change the agent's stored key/value state.
#include "agents/engine/rules.h"
#include "agents/runtime/engines.h"

namespace orvex::agents {
namespace {

// Handles events inline, inside the transaction InlineRunner::pump opens for each event.
class RuleRunner : public InlineRunner {
public:
    RuleRunner(RunnerContext& ctx, AgentTopics topics, RuleSet rules)
        : InlineRunner(ctx, std::move(topics)), rules_(std::move(rules)) {}

protected:
    // Applies actions in the order evaluate_rules returns them. The first failure is returned at
    // once, skipping the remaining actions, and fails the pump for this event.
    store::Result<void> handle(const store::TopicEvent& ev, std::int64_t now_ms) override {
        for (const auto& action : evaluate_rules(rules_, store::event_value(ev))) {
            if (const auto* e = std::get_if<EmitAction>(&action.what)) {
                // An emit with no target goes to the output topic, because emit treats an empty
                // topic that way; a sink drops it. The event's key is kept.
                if (auto ok = emit(e->target.value_or(""), ev.key, e->payload, now_ms); !ok)
                    return ok;
            } else {
                // Any action that is not an emit is taken to be a StateAction.
                const auto& s = std::get<StateAction>(action.what);
                if (auto ok = ctx_.repo.apply_state(topics_.id, s, now_ms); !ok) return ok;
            }
        }
        return {};
    }

private:
    RuleSet rules_;
};

// An emit action aimed at the input topic would feed the agent its own output forever.
std::string emits_to_input(const RuleSet& rules, const std::string& input) {
    // Compares each raw action's JSON, catching only emit actions whose explicit target equals the
    // input. Emits with no target go to the output topic, which reads_own_output covers.
    for (const auto& rule : rules.rules) {
        for (const auto& a : rule.actions) {
            if (a.value("type", "") == "emit" && a.value("target", "") == input)
                return "Rule \"" + rule.name + "\" emits to the agent's input topic " + input +
                       ", which would feed the agent its own output";
        }
    }
    return {};
}

} // namespace

std::string reads_own_output(const AgentTopics& topics) {
    // An empty input reads nothing, so it never loops, even when the output is empty too.
    if (topics.input.empty() || topics.input != topics.output) return {};
    return "The agent's output topic is its input topic (" + topics.input +
           "); it would read its own output forever";
}

Built make_rule_runner(RunnerContext& ctx, const AgentTopics& topics,
                       const nlohmann::json& config) {
    // Runs the refusals in order: topic loop, rule compilation, then emit targets.
    if (auto loop = reads_own_output(topics); !loop.empty()) return std::unexpected(loop);
    auto rules = compile_rules(config);
    if (!rules) return std::unexpected(rules.error());
    if (auto loop = emits_to_input(*rules, topics.input); !loop.empty())
        return std::unexpected(loop);
    return std::make_shared<RuleRunner>(ctx, topics, std::move(*rules));
}

} // namespace orvex::agents
