#pragma once
// Reads an agent's state as key/value entries. A streaming agent's state is its per-key window
// state: each key's value is the running result of its latest open window ({key, windowStart,
// windowEnd, <aggregations>, openWindows}). A rule agent's state is what its set_state actions
// stored. LLM and MCP agents keep none. All reads bind their parameters; keys order bytewise.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "agents/engine/stream.h"
#include "agents/state/state_query.h"
#include "store/db.h"

namespace orvex::agents {

struct StatePage {
    std::vector<StateEntry> entries;
    bool truncated = false; // more entries follow
};

struct ScanRange {
    std::optional<std::string> start; // inclusive
    std::optional<std::string> end;   // exclusive
    int limit = kDefaultStateLimit;
};

class StateReader {
public:
    // `agent` is the agent's stored record (engineType and config are read).
    StateReader(store::Db& db, const nlohmann::json& agent);

    // {agentId, queryable, backend, totalSize, hotSize, hotBytes, coldSize, coldBytes,
    // lastCheckpointId}
    store::Result<nlohmann::json> summary();
    // Keys in order from start (inclusive) to end (exclusive), at most range.limit of them.
    store::Result<StatePage> scan(const ScanRange& range);
    store::Result<std::optional<nlohmann::json>> lookup(const std::string& key);

private:
    StateEntry entry(const std::string& key, const std::string& stored) const;

    store::Db& db_;
    std::string id_;
    std::string scope_;          // empty: the engine keeps no state
    std::optional<Chain> chain_; // a streaming agent's chain, when it compiles
};

} // namespace orvex::agents
