#pragma once
// What the agent runtime keeps in SQLite: each agent's offset in its input topic and its
// key/value state (rule state and per-key window state). The caller wraps the writes of one
// event in one transaction, so an event's outputs, state and offset are kept together or not at
// all.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "agents/engine/rules.h"
#include "agents/engine/stream.h"
#include "store/db.h"

namespace orvex::store {

struct TopicEvent {
    std::int64_t seq = 0;
    std::string id;
    std::optional<std::string> key;
    std::string value;
    std::int64_t timestamp_ms = 0;
    bool marker = false; // the system event that marks a topic's creation; agents skip it
};

// An event's value as the engines read it: its JSON, or the text itself when it is not JSON.
nlohmann::json event_value(const TopicEvent& ev);

class RuntimeRepo {
public:
    explicit RuntimeRepo(Db& db) : db_(db) {}

    // The stored offset; an agent that has none yet starts at the newest event stored now, so it
    // reads only what is published after it started.
    Result<std::int64_t> offset(const std::string& agent_id, const std::string& topic,
                                std::int64_t now_ms);
    Result<void> set_offset(const std::string& agent_id, const std::string& topic, std::int64_t seq,
                            std::int64_t now_ms);
    // Events of the topic after seq, oldest first.
    Result<std::vector<TopicEvent>> events_after(const std::string& topic, std::int64_t seq,
                                                 int limit);

    // The agent's lastActive: it has just processed an event.
    Result<void> touch(const std::string& agent_id, std::int64_t now_ms);

    // set, increment, decrement or clear one key of the agent's rule state.
    Result<void> apply_state(const std::string& agent_id, const agents::StateAction& action,
                             std::int64_t now_ms);
    // {key: value} of one scope ("rule" or "window").
    Result<nlohmann::json> state(const std::string& agent_id, const std::string& scope);

    // A streaming agent's windows, and whether its events carry their own time (then only later
    // events close windows, never the wall clock).
    struct Windows {
        agents::WindowState state;
        bool event_time = false;
    };
    Result<Windows> load_windows(const std::string& agent_id);
    Result<void> save_windows(const std::string& agent_id, const Windows& windows,
                              std::int64_t now_ms);

private:
    Result<void> put(const std::string& agent_id, const std::string& scope, const std::string& key,
                     const nlohmann::json& value, std::int64_t now_ms);
    Db& db_;
};

} // namespace orvex::store
