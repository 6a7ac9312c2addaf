#pragma once
// The canvas's server-side draft: one document per user and key (a pipeline id or "__new__").
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "store/db.h"

namespace orvex::store {

class DraftsRepo {
public:
    explicit DraftsRepo(Db& db) : db_(db) {}
    Result<std::optional<nlohmann::json>> get(const std::string& user_id, const std::string& key);
    Result<void> put(const std::string& user_id, const std::string& key, const nlohmann::json& doc);
    Result<void> remove(const std::string& user_id, const std::string& key);

private:
    Db& db_;
};

} // namespace orvex::store
