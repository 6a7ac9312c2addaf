#pragma once
// Human approvals of agent drafts.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "store/db.h"

namespace orvex::store {

class ApprovalsRepo {
public:
    explicit ApprovalsRepo(Db& db) : db_(db) {}
    // status empty: every status. Newest first.
    Result<nlohmann::json> list(const std::string& status, std::int64_t limit);
    Result<std::string> create(const std::string& notes, const std::string& channel,
                               const std::string& contact, const std::string& draft_json);

private:
    Db& db_;
};

} // namespace orvex::store
