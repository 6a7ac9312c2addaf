#pragma once
// Agent revisions: every configuration an agent is given is stored as a numbered snapshot in the
// same transaction that applies it, so that any earlier one can be restored. The first change
// to an agent without revisions also keeps what it replaces, as revision 1.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "agents/agents_repo.h"
#include "store/db.h"

namespace orvex::agents {

// {name, description, engine, inputTopic, outputTopic, config} of an agent record or input.
nlohmann::json snapshot_of(const nlohmann::json& agent);
nlohmann::json snapshot_of(const store::AgentInput& in);
std::expected<store::AgentInput, std::string> input_of_snapshot(const nlohmann::json& snapshot);

class RevisionsRepo {
public:
    using Apply = std::function<store::Result<std::optional<nlohmann::json>>()>;
    explicit RevisionsRepo(store::Db& db) : db_(&db) {}

    // [{revision, note, createdAt, config (JSON text)}], newest first.
    store::Result<nlohmann::json> list(const std::string& agent_id);
    // The snapshot stored as that revision; nothing when there is none.
    store::Result<std::optional<nlohmann::json>> get(const std::string& agent_id,
                                                     std::int64_t revision);
    // Snapshots `next` for the agent now stored as `current`, then runs `apply` (the update);
    // all or nothing. Apply's answer is returned.
    store::Result<std::optional<nlohmann::json>> change(const nlohmann::json& current,
                                                        const store::AgentInput& next,
                                                        const std::string& note,
                                                        const Apply& apply);

private:
    store::Result<std::int64_t> append(const std::string& agent_id, const nlohmann::json& snapshot,
                                       const std::string& note);
    store::Db* db_;
};

} // namespace orvex::agents
