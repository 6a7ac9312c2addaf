/*
 * Keeps at most one runner per agent id and drives them from the runtime's loop. start and stop
 * replace or remove an agent's runner and store its status. attach installs the loop hooks and
 * rebuilds every non-system agent stored as running. Each tick first reconciles runners with the
 * stored statuses, then pumps and ticks each runner. Runners are removed under mutex_ but stopped
 * outside it.
 */
#include "agents/runtime/runtime.h"

#include <set>
#include <vector>

#include <spdlog/spdlog.h>

#include "agents/runtime/engines.h"
#include "util/time.h"

namespace orvex::agents {

using nlohmann::json;

// ctx_ refers to the member hooks_, so hooks installed later by attach are seen by runners built
// at any time.
AgentRuntime::AgentRuntime(const RuntimeDeps& deps)
    : deps_(deps), repo_(deps.db), ctx_{deps.db,
                                        repo_,
                                        deps.publisher,
                                        hooks_,
                                        [this](Runner& runner, const std::string& message) {
                                            fail(runner, message);
                                        },
                                        &metrics_} {
    // Any published event may be one a running agent reads: ask the loop for a pump.
    subscription_ = deps_.bus.subscribe([this](const live::LiveMessage& m) {
        // Only topic events request a pump; before attach sets wake, nothing happens.
        if (m.topic_event && hooks_.wake) hooks_.wake();
    });
}

AgentRuntime::~AgentRuntime() {
    // Unsubscribing first keeps bus callbacks from reaching a runtime being destroyed. Runners are
    // stopped but left in the map.
    deps_.bus.unsubscribe(subscription_);
    std::lock_guard lock(mutex_);
    for (auto& [_, e] : runners_)
        e.runner->stop();
}

Built AgentRuntime::build(const json& agent) {
    const AgentTopics topics{agent.value("id", ""), agent.value("inputTopic", ""),
                             agent.value("outputTopic", "")};
    const auto config = agent.value("config", json::object());
    // A missing or unknown engineType builds a rule runner.
    const auto engine = agent.value("engineType", "rule-based");
    if (engine == "streaming" || engine == "stream")
        return make_stream_runner(ctx_, topics, config);
    if (engine == "llm") return make_llm_runner(ctx_, topics, config, deps_.settings, deps_.keys);
    if (engine == "mcp") return make_mcp_runner(ctx_, topics, config, deps_.keys);
    return make_rule_runner(ctx_, topics, config);
}

void AgentRuntime::record(const std::string& id, const std::string& status,
                          const std::string& message) {
    // set_status reports whether the stored status actually changed.
    auto changed = deps_.agents.set_status(id, status, message);
    if (!changed) {
        spdlog::warn("agents: could not store the status of {}: {}", id, changed.error());
        return;
    }
    // An unchanged status adds no activity entry and no dashboard update; restarting an agent that
    // is already running is an example.
    if (!*changed) return;
    auto agent = deps_.agents.get(id);
    const auto name = agent && *agent ? (**agent).value("name", "") : std::string{};
    // "running" and "stopped" get fixed notes; any other status reads as a failure carrying the
    // message.
    const auto note = status == "running"   ? std::string("Agent started")
                      : status == "stopped" ? std::string("Agent stopped")
                                            : "Agent could not run: " + message;
    (void)deps_.activity.add(id, name, note, "agent_" + status);
    deps_.dashboard.publish_agents_changed();
}

// Removes the runner under mutex_ and stops it outside, since stop() waits on the runner's own
// mutex, which a pump may hold.
std::shared_ptr<Runner> AgentRuntime::take(const std::string& id) {
    std::shared_ptr<Runner> old;
    {
        std::lock_guard lock(mutex_);
        if (auto it = runners_.find(id); it != runners_.end()) {
            old = std::move(it->second.runner);
            runners_.erase(it);
        }
    }
    if (old) old->stop();
    return old;
}

void AgentRuntime::put(const std::string& id, std::shared_ptr<Runner> runner) {
    std::lock_guard lock(mutex_);
    // Each put takes a fresh serial, which reconcile uses to spare runners added after it read the
    // stored statuses.
    runners_[id] = Entry{std::move(runner), ++serial_};
}

// Returns a copy, so runners are pumped without mutex_ held and fail() can take the lock.
std::vector<std::shared_ptr<Runner>> AgentRuntime::current() {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<Runner>> out;
    for (const auto& [_, e] : runners_)
        out.push_back(e.runner);
    return out;
}

store::Result<std::optional<json>> AgentRuntime::start(const std::string& id) {
    auto agent = deps_.agents.get(id);
    if (!agent) return std::unexpected(agent.error());
    // An unknown id gives an empty optional, not an error.
    if (!*agent) return std::optional<json>{};
    // The old runner is stopped before the new one is built, so two runners never read the same
    // input at once.
    take(id);
    auto runner = build(**agent);
    // The offset is fixed now, so what is published from here on is read even before the
    // first pump.
    if (runner && !(*runner)->topics().input.empty()) {
        const auto& t = (*runner)->topics();
        // A failed offset read turns an otherwise good start into an error status.
        if (auto at = repo_.offset(t.id, t.input, now_ms()); !at)
            runner = std::unexpected("Could not store the agent's offset: " + at.error());
    }
    if (!runner) {
        record(id, "error", runner.error());
    } else {
        record(id, "running", {});
        put(id, *runner);
        if (hooks_.wake) hooks_.wake();
    }
    // Returns the agent as stored after the status change.
    return deps_.agents.get(id);
}

store::Result<std::optional<json>> AgentRuntime::stop(const std::string& id) {
    auto agent = deps_.agents.get(id);
    if (!agent) return std::unexpected(agent.error());
    if (!*agent) return std::optional<json>{};
    take(id);
    record(id, "stopped", {});
    return deps_.agents.get(id);
}

void AgentRuntime::fail(Runner& runner, const std::string& message) {
    const auto& id = runner.topics().id;
    {
        std::lock_guard lock(mutex_);
        auto it = runners_.find(id);
        // A runner that was already replaced or removed is ignored, so a late error from an old
        // runner cannot mark a restarted agent as failed.
        if (it == runners_.end() || it->second.runner.get() != &runner) return;
        runners_.erase(it);
    }
    runner.stop();
    spdlog::warn("agents: agent {} stopped on an error: {}", id, message);
    record(id, "error", message);
}

void AgentRuntime::attach(LoopHooks hooks) {
    hooks_ = std::move(hooks);
    auto all = deps_.agents.list();
    if (!all) {
        spdlog::warn("agents: could not read the agents to resume: {}", all.error());
        return;
    }
    for (const auto& a : *all) {
        // System agents (the chat assistant) answer chat turns; they read no topic.
        if (a.value("status", "") != "running" || a.value("system", false)) continue;
        const auto id = a.value("id", "");
        auto runner = build(a);
        // A failed resume is stored as an error, and the remaining agents still resume.
        if (!runner) {
            record(id, "error", runner.error());
            continue;
        }
        put(id, *runner);
    }
    if (hooks_.wake) hooks_.wake();
}

void AgentRuntime::pump(std::int64_t now_ms) {
    for (const auto& r : current()) {
        if (auto ok = r->pump(now_ms); !ok) fail(*r, ok.error());
    }
}

void AgentRuntime::reconcile() {
    std::uint64_t seen = 0;
    {
        std::lock_guard lock(mutex_);
        // The serial is read before the stored list, so a runner put while the list is being read
        // is never mistaken for a stale one.
        seen = serial_;
    }
    auto all = deps_.agents.list();
    // A failed read removes nothing.
    if (!all) return;
    std::set<std::string> running;
    for (const auto& a : *all)
        if (a.value("status", "") == "running") running.insert(a.value("id", ""));
    std::vector<std::shared_ptr<Runner>> gone;
    {
        std::lock_guard lock(mutex_);
        for (auto it = runners_.begin(); it != runners_.end();) {
            // A runner stays when its serial is newer than the snapshot, or when its agent is
            // stored as running. For example, with seen 5, a runner put with serial 6 during the
            // list read stays even though its agent was missing from that list.
            if (it->second.serial > seen || running.contains(it->first)) {
                ++it;
                continue;
            }
            gone.push_back(std::move(it->second.runner));
            it = runners_.erase(it);
        }
    }
    // Stopping happens outside mutex_, for the same reason as in take.
    for (const auto& r : gone)
        r->stop();
}

void AgentRuntime::tick(std::int64_t now_ms) {
    // Reconciling first drops runners whose agents are no longer stored as running before they can
    // pump again.
    reconcile();
    pump(now_ms);
    for (const auto& r : current()) {
        if (auto ok = r->tick(now_ms); !ok) fail(*r, ok.error());
    }
}

} // namespace orvex::agents
