#pragma once
// Settings sections stored as JSON documents.
#include <string>

#include <nlohmann/json.hpp>

#include "store/db.h"

namespace orvex::store {

class SettingsRepo {
public:
    explicit SettingsRepo(Db& db) : db_(db) {}
    Result<nlohmann::json> get(const std::string& section); // {} when never saved
    Result<void> put(const std::string& section, const nlohmann::json& doc);

private:
    Db& db_;
};

} // namespace orvex::store
