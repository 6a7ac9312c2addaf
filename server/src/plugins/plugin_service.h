#pragma once
// Installing, configuring and checking MCP plugins. Secret settings (fields of type "password")
// are sealed before they are stored, read back only as a mask, and never logged.
#include <expected>
#include <string>

#include <nlohmann/json.hpp>

#include "auth/keys.h"
#include "plugins/plugins_repo.h"
#include "util/fault.h"

namespace orvex::plugins {

inline constexpr const char* kMask = "********";

// Refusals: `invalid` (a bad id or setting), `not_found` (not installed, not in the catalog),
// `failed` (the plugin store).
using orvex::Outcome;

class PluginService {
public:
    PluginService(store::Db& db, const auth::Keys& keys) : repo_(db), keys_(keys) {}

    // {"installed": [...], "available": [catalog plugins not installed]}
    Outcome<nlohmann::json> list();
    // The plugin's record with `config`: plain values, secrets as {"set": true}.
    Outcome<nlohmann::json> describe(const std::string& id);
    // Installs from the catalog (when needed) and applies `values`; answers the list entry.
    Outcome<nlohmann::json> install(const std::string& id, const nlohmann::json& values);
    Outcome<nlohmann::json> configure(const std::string& id, const nlohmann::json& values);
    Outcome<bool> remove(const std::string& id);
    // Checks the stored settings, or the stored ones overlaid with `values` when any are given
    // (those are not saved). {"success", "message", "error", "toolCount"}.
    Outcome<nlohmann::json> test(const std::string& id, const nlohmann::json& values);
    // One pack member: {"pluginId", "installed", "connected", "error"}.
    nlohmann::json install_for_pack(const std::string& id);
    // Drops every stored setting of the plugin.
    Outcome<bool> clear_config(const std::string& id);

private:
    nlohmann::json entry(const store::InstalledPlugin& p);
    nlohmann::json clear_values(const store::InstalledPlugin& p);
    Outcome<nlohmann::json> merged(const store::InstalledPlugin& p, const nlohmann::json& values);
    Outcome<void> apply(const store::InstalledPlugin& p, const nlohmann::json& values);
    Outcome<store::InstalledPlugin> installed(const std::string& id);

    store::PluginsRepo repo_;
    const auth::Keys& keys_;
};

bool is_secret(const nlohmann::json& field);

} // namespace orvex::plugins
