#pragma once
// Running agents: starting builds the agent's runner and stores "running" (or "error" with the
// reason), stopping drops it and stores "stopped". The loop (runtime_loop.h) pumps every runner
// when an event is published and on a periodic tick; agents stored as running are resumed when
// the loop attaches. Every status change is stored, noted in the activity feed and pushed live.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "agents/agents_repo.h"
#include "agents/runtime/runner.h"
#include "agents/runtime/runtime_repo.h"
#include "auth/keys.h"
#include "live/event_bus.h"
#include "settings/settings_repo.h"
#include "system/activity_repo.h"
#include "system/dashboard.h"
#include "topics/publisher.h"

namespace orvex::agents {

struct RuntimeDeps {
    store::Db& db;
    store::AgentsRepo& agents;
    store::ActivityRepo& activity;
    system::Dashboard& dashboard;
    store::SettingsRepo& settings;
    const auth::Keys& keys;
    topics::Publisher& publisher;
    live::EventBus& bus;
};

class AgentRuntime {
public:
    explicit AgentRuntime(const RuntimeDeps& deps);
    ~AgentRuntime();
    AgentRuntime(const AgentRuntime&) = delete;
    AgentRuntime& operator=(const AgentRuntime&) = delete;

    // The agent's record after the start (status "running" or "error", `statusMessage` saying
    // why); nothing for an unknown agent. A running agent is started afresh.
    store::Result<std::optional<nlohmann::json>> start(const std::string& id);
    store::Result<std::optional<nlohmann::json>> stop(const std::string& id);

    // Binds the runtime to its loop and resumes the agents stored as running.
    void attach(LoopHooks hooks);
    // Lets every runner take what is waiting (loop thread only).
    void pump(std::int64_t now_ms);
    // pump, window flushes, and dropping runners whose agent is no longer stored as running
    // (stopped by a pipeline, or deleted).
    void tick(std::int64_t now_ms);

    // What streaming agents have processed and published since the server started.
    const StreamingCollector& metrics() const { return metrics_; }

private:
    Built build(const nlohmann::json& agent);
    // Stores the status; notes and pushes it when it changed.
    void record(const std::string& id, const std::string& status, const std::string& message);
    // Only the runner registered now may put its agent in error; a replaced one is ignored.
    void fail(Runner& runner, const std::string& message);
    void put(const std::string& id, std::shared_ptr<Runner> runner);
    std::shared_ptr<Runner> take(const std::string& id);
    std::vector<std::shared_ptr<Runner>> current();
    void reconcile();

    RuntimeDeps deps_;
    store::RuntimeRepo repo_;
    LoopHooks hooks_;
    StreamingCollector metrics_;
    RunnerContext ctx_;
    int subscription_ = 0;
    std::mutex mutex_;
    struct Entry {
        std::shared_ptr<Runner> runner;
        std::uint64_t serial = 0; // registration order, so a tick never drops a newer start
    };
    std::map<std::string, Entry> runners_;
    std::uint64_t serial_ = 0;
};

} // namespace orvex::agents
