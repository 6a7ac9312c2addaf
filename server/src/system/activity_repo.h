#pragma once
// The activity feed the dashboard shows ("events" of agents).
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "store/db.h"

namespace orvex::store {

class ActivityRepo {
public:
    explicit ActivityRepo(Db& db) : db_(db) {}
    Result<void> add(const std::string& agent_id, const std::string& agent_name,
                     const std::string& message, const std::string& type);
    Result<nlohmann::json> recent(std::int64_t limit); // newest first
    Result<std::int64_t> count_since(std::int64_t since_ms, const std::string& type = {});

private:
    Db& db_;
};

} // namespace orvex::store
