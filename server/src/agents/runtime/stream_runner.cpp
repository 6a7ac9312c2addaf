// Streaming agents: the operator chain runs over each event with the per-key window state kept
// in SQLite beside the offset. Windows on arrival time are also closed by the periodic tick;
// windows on event time close only when a later event moves the watermark past them. What a
// runner processed and published is reported to the metrics collector once it is stored.
#include "agents/engine/stream.h"
#include "agents/metrics/field_provenance.h"
#include "agents/runtime/engines.h"

namespace orvex::agents {
namespace {

using nlohmann::json;

std::optional<std::string> key_of(const json& result, const std::optional<std::string>& fallback) {
    if (result.is_object() && result.contains("key") && result["key"].is_string())
        return result["key"].get<std::string>();
    return fallback;
}

bool carries_time(const json& value) {
    return value.is_object() && value.contains("timestamp") && value["timestamp"].is_number();
}

class StreamRunner : public InlineRunner {
public:
    StreamRunner(RunnerContext& ctx, AgentTopics topics, Chain chain,
                 store::RuntimeRepo::Windows windows)
        : InlineRunner(ctx, std::move(topics)), chain_(std::move(chain)),
          windows_(std::move(windows)) {}

    std::expected<void, Failure> tick(std::int64_t now_ms) override {
        std::lock_guard lock(mutex_);
        if (stopped_ || windows_.event_time || !chain_.window) return {};
        auto flushed = stream_flush(chain_, windows_.state, now_ms);
        if (flushed.emitted.empty()) return {};
        store::RuntimeRepo::Windows next{std::move(flushed.state), windows_.event_time};
        auto done = ctx_.db.transaction([&]() -> store::Result<void> {
            for (const auto& r : flushed.emitted)
                if (auto ok = emit({}, key_of(r, std::nullopt), r, now_ms); !ok) return ok;
            return ctx_.repo.save_windows(topics_.id, next, now_ms);
        });
        if (!done) return std::unexpected("Could not close the agent's windows: " + done.error());
        windows_ = std::move(next);
        for (const auto& r : flushed.emitted)
            report(r, json(), key_of(r, std::nullopt), now_ms);
        return {};
    }

protected:
    store::Result<void> handle(const store::TopicEvent& ev, std::int64_t now_ms) override {
        const auto value = store::event_value(ev);
        auto step = stream_step(chain_, windows_.state, value, ev.timestamp_ms);
        next_ = store::RuntimeRepo::Windows{std::move(step.state), carries_time(value)};
        pending_ = {value, {}, now_ms};
        for (auto& r : step.emitted) {
            const auto key = chain_.window ? key_of(r, ev.key) : ev.key;
            if (auto ok = emit({}, key, r, now_ms); !ok) return ok;
            pending_.outputs.emplace_back(key, std::move(r));
        }
        if (!chain_.window) return {};
        return ctx_.repo.save_windows(topics_.id, next_, now_ms);
    }
    void committed() override {
        windows_ = std::move(next_);
        if (ctx_.metrics) ctx_.metrics->record_input(topics_.id, pending_.at_ms);
        for (const auto& [key, r] : pending_.outputs)
            report(r, pending_.input, key, pending_.at_ms);
        pending_ = {};
    }

private:
    void report(const json& output, const json& input, const std::optional<std::string>& key,
                std::int64_t now_ms) {
        if (!ctx_.metrics) return;
        ctx_.metrics->record_output(
            {topics_.id, key, numeric_fields(chain_, output, input), now_ms});
    }

    Chain chain_;
    store::RuntimeRepo::Windows windows_, next_;
    // The event being handled and what it published, reported once its transaction is stored.
    struct Pending {
        json input;
        std::vector<std::pair<std::optional<std::string>, json>> outputs;
        std::int64_t at_ms = 0;
    } pending_;
};

} // namespace

Built make_stream_runner(RunnerContext& ctx, const AgentTopics& topics, const json& config) {
    if (auto loop = reads_own_output(topics); !loop.empty()) return std::unexpected(loop);
    auto chain = compile_chain(config.value("operators", json::array()));
    if (!chain) return std::unexpected(chain.error());
    auto windows = ctx.repo.load_windows(topics.id);
    if (!windows) return std::unexpected("Could not read the agent's window state");
    return std::make_shared<StreamRunner>(ctx, topics, std::move(*chain), std::move(*windows));
}

} // namespace orvex::agents
