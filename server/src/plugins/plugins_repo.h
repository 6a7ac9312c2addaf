#pragma once
// Installed MCP plugins: the install record copied from the catalog, the configuration (secret
// fields sealed by the caller) and the outcome of the last connection check.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "store/db.h"

namespace orvex::store {

struct InstalledPlugin {
    std::string plugin_id;
    nlohmann::json record; // descriptive members, tools, configFields
    nlohmann::json config; // key -> text; secret fields hold sealed text
    std::optional<bool> last_test_ok;
    std::string last_error;
    std::string installed_at;
};

class PluginsRepo {
public:
    explicit PluginsRepo(Db& db) : db_(db) {}
    Result<std::vector<InstalledPlugin>> list(); // in install order
    Result<std::optional<InstalledPlugin>> get(const std::string& plugin_id);
    // Inserts the record unless the plugin is installed already; true when it was inserted.
    Result<bool> install(const std::string& plugin_id, const nlohmann::json& record);
    Result<void> set_config(const std::string& plugin_id, const nlohmann::json& config);
    Result<void> set_test(const std::string& plugin_id, bool ok, const std::string& error);
    Result<bool> remove(const std::string& plugin_id);

private:
    Db& db_;
};

} // namespace orvex::store
