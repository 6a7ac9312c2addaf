#pragma once
// Agent records, read and written as the console's JSON shape.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "store/db.h"

namespace orvex::store {

struct AgentInput {
    std::string name;
    std::string description;
    std::string engine_type = "rule-based";
    std::string input_topic;
    std::string output_topic;
    nlohmann::json config = nlohmann::json::object();
};

class AgentsRepo {
public:
    explicit AgentsRepo(Db& db) : db_(db) {}
    Result<nlohmann::json> list(); // array, oldest first
    Result<std::optional<nlohmann::json>> get(const std::string& id);
    Result<nlohmann::json> create(const AgentInput& in, const std::string& org_id);
    Result<std::optional<nlohmann::json>> update(const std::string& id, const AgentInput& in);
    Result<bool> remove(const std::string& id);
    // Whether the status changed (false for an unknown agent or one already in it). The message
    // says why an agent is in "error"; it is cleared by any other status.
    Result<bool> set_status(const std::string& id, const std::string& status,
                            const std::string& message = {});
    Result<bool> name_taken(const std::string& name);
    Result<std::int64_t> count_running();

private:
    Db& db_;
};

} // namespace orvex::store
