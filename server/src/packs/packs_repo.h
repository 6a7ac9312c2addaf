#pragma once
// The workspace's packs per organisation: which are active (in order), when each was last used,
// and the organisation's own custom packs.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "store/db.h"

namespace orvex::store {

class PacksRepo {
public:
    explicit PacksRepo(Db& db) : db_(db) {}
    // {"active": [ids in order], "history": [{packId, isActive, lastUsedAt}] newest first}
    Result<nlohmann::json> state(const std::string& org_id);
    Result<void> activate(const std::string& org_id, const std::string& pack_id);
    Result<void> deactivate(const std::string& org_id, const std::string& pack_id);

    Result<nlohmann::json> custom_list(const std::string& org_id); // packs, oldest first
    Result<std::optional<nlohmann::json>> custom_get(const std::string& org_id,
                                                     const std::string& id);
    Result<nlohmann::json> custom_create(const std::string& org_id, const nlohmann::json& doc);
    Result<std::optional<nlohmann::json>>
    custom_update(const std::string& org_id, const std::string& id, const nlohmann::json& doc);
    Result<bool> custom_remove(const std::string& org_id, const std::string& id);

private:
    Db& db_;
};

} // namespace orvex::store
