#pragma once
// The path one event took through a pipeline: a hop per node with its input, output and timing.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "store/db.h"

namespace orvex::store {

struct TrajectoryInput {
    std::string pipeline_id;
    std::string event_id;
    std::string outcome; // ok | error | anything else: in progress
    std::int64_t duration_ms = 0;
    nlohmann::json hops = nlohmann::json::array();
    std::optional<std::string> replay_mode;
};

class TrajectoriesRepo {
public:
    explicit TrajectoriesRepo(Db& db) : db_(db) {}

    Result<std::string> record(const TrajectoryInput& in, std::int64_t now_ms);
    // Summaries, oldest first, of the newest `limit`.
    Result<nlohmann::json> list(const std::string& pipeline_id, int limit);
    // Summary plus hops and replayMode.
    Result<std::optional<nlohmann::json>> get(const std::string& id);
    Result<std::optional<TrajectoryInput>> input(const std::string& id);

private:
    Db& db_;
};

} // namespace orvex::store
