// LLM agents: each event goes with the agent's instructions to its model provider through the one
// provider client; the answer text is published with the event's key.
#include "agents/runtime/engines.h"
#include "llm/provider_settings.h"

namespace orvex::agents {
namespace {

using nlohmann::json;

// A missing or non-string member reads as empty. No trimming is done, so whitespace-only
// instructions still count as set.
std::string text_member(const json& config, const char* key) {
    return config.contains(key) && config[key].is_string() ? config[key].get<std::string>() : "";
}

// Holds only what was fixed at start. call() runs on a blocking job, away from the loop thread,
// and reads these members without locking.
class LlmRunner : public CallingRunner {
public:
    LlmRunner(RunnerContext& ctx, AgentTopics topics, llm::Provider provider,
              std::string instructions, std::optional<double> temperature)
        : CallingRunner(ctx, std::move(topics)), provider_(std::move(provider)),
          instructions_(std::move(instructions)), temperature_(temperature) {}

protected:
    // The messages are an optional system message with the instructions, followed by the event's
    // value as the user content. Empty instructions send no system message.
    std::expected<std::string, Failure> call(const store::TopicEvent& ev) const override {
        auto messages = json::array();
        if (!instructions_.empty())
            messages.push_back({{"role", "system"}, {"content", instructions_}});
        messages.push_back({{"role", "user"}, {"content", ev.value}});
        json body = {{"model", provider_.model}, {"messages", messages}};
        // When no temperature is set, the body leaves the field out.
        if (temperature_) body["temperature"] = *temperature_;
        auto answer = llm::chat_completion(provider_.endpoint, body);
        // The error names the provider's base URL, so the agent's error status shows which
        // endpoint failed.
        if (!answer)
            return std::unexpected("LLM provider " + provider_.endpoint.base_url + ": " +
                                   answer.error());
        return *answer;
    }

private:
    llm::Provider provider_;
    std::string instructions_;
    std::optional<double> temperature_;
};

} // namespace

Built make_llm_runner(RunnerContext& ctx, const AgentTopics& topics, const json& config,
                      store::SettingsRepo& settings, const auth::Keys& keys) {
    // The loop check runs before any settings or network access.
    if (auto loop = reads_own_output(topics); !loop.empty()) return std::unexpected(loop);
    auto provider = llm::agent_provider(settings, keys, config);
    if (!provider) return std::unexpected(provider.error());
    // A short look first, so that an address nobody answers on fails the start itself.
    auto quick = provider->endpoint;
    quick.connect_timeout = std::chrono::seconds(2);
    quick.timeout = std::chrono::seconds(3);
    if (auto reached = llm::probe(quick); !reached)
        return std::unexpected("LLM provider " + quick.base_url + ": " + reached.error());
    // systemPrompt takes precedence. instructions is read only when systemPrompt is missing, not a
    // string, or empty.
    auto instructions = text_member(config, "systemPrompt");
    if (instructions.empty()) instructions = text_member(config, "instructions");
    std::optional<double> temperature;
    // A non-numeric temperature is ignored rather than refused.
    if (config.contains("temperature") && config["temperature"].is_number())
        temperature = config["temperature"].get<double>();
    return std::make_shared<LlmRunner>(ctx, topics, std::move(*provider), std::move(instructions),
                                       temperature);
}

} // namespace orvex::agents
