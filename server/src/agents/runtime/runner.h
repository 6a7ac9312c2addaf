#pragma once
// One running agent. The runtime calls pump() on its loop thread whenever events may be waiting
// and tick() periodically; a runner reads its input topic from its stored offset and publishes
// through the publisher. An error returned by either puts the agent in "error".
#include <atomic>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "agents/metrics/collector.h"
#include "agents/runtime/runtime_repo.h"
#include "store/db.h"
#include "topics/publisher.h"

namespace orvex::agents {

using Failure = std::string;

// How the runtime's loop lets runners work: `blocking` runs a job away from the loop thread (for
// HTTP calls), `on_loop` runs a job on it, `wake` asks for a pump soon. Unset hooks do nothing.
struct LoopHooks {
    std::function<void(std::function<void()>)> blocking;
    std::function<void(std::function<void()>)> on_loop;
    std::function<void()> wake;
};

struct RunnerContext {
    store::Db& db;
    store::RuntimeRepo& repo;
    topics::Publisher& publisher;
    const LoopHooks& hooks;
    // Reports an error found away from pump() (a failed call): the agent goes to "error".
    std::function<void(class Runner& runner, const std::string& message)> fail;
    // Where streaming runners report what they processed and published; null reports nothing.
    StreamingCollector* metrics = nullptr;
};

struct AgentTopics {
    std::string id;
    std::string input;
    std::string output; // empty: a sink
};

class Runner {
public:
    Runner(RunnerContext& ctx, AgentTopics topics) : ctx_(ctx), topics_(std::move(topics)) {}
    virtual ~Runner() = default;
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    const AgentTopics& topics() const { return topics_; }
    virtual std::expected<void, Failure> pump(std::int64_t now_ms) = 0;
    virtual std::expected<void, Failure> tick(std::int64_t) { return {}; }
    // After this returns no event is taken any more and no result is published.
    void stop();

protected:
    // Publishes one output value to topic (the agent's output topic when empty); a sink with no
    // topic publishes nothing.
    store::Result<void> emit(const std::string& topic, const std::optional<std::string>& key,
                             const nlohmann::json& value, std::int64_t now_ms);

    RunnerContext& ctx_;
    AgentTopics topics_;
    std::mutex mutex_; // held while events are taken or results applied
    bool stopped_ = false;
};

// Engines that decide inside the loop (rules, streaming): each event is handled and the offset
// advanced past it in one transaction.
class InlineRunner : public Runner {
public:
    using Runner::Runner;
    std::expected<void, Failure> pump(std::int64_t now_ms) override;

protected:
    // Runs inside the event's transaction; committed() follows when that transaction is stored.
    virtual store::Result<void> handle(const store::TopicEvent& ev, std::int64_t now_ms) = 0;
    virtual void committed() {}
};

// Engines that call out over HTTP (LLM, MCP): one event at a time goes to a blocking job; its
// answer is published and the offset advanced on the loop thread. A failed call leaves the offset
// on the event and puts the agent in "error".
class CallingRunner : public Runner, public std::enable_shared_from_this<CallingRunner> {
public:
    using Runner::Runner;
    std::expected<void, Failure> pump(std::int64_t now_ms) override;

protected:
    // Runs away from the loop thread; reads only what the runner was built with.
    virtual std::expected<std::string, Failure> call(const store::TopicEvent& ev) const = 0;

private:
    void finish(const store::TopicEvent& ev, const std::expected<std::string, Failure>& answer);
    bool in_flight_ = false;
};

// A runner ready to go, or why the agent cannot run.
using Built = std::expected<std::shared_ptr<Runner>, Failure>;

} // namespace orvex::agents
