#pragma once
// The MCP plugins this server can install and the packs that group them. A plugin's record
// (description, tools, settings it needs) is copied from here into its install record.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace orvex::plugins {

// Every catalog plugin: pluginId, displayName, description, category, industry, provider, role,
// tags, tools [{name, description}], configFields [{key, label, type, placeholder, required,
// pattern?, errorMessage?}], setupGuide, signupUrl, credentialDocsUrl.
const nlohmann::json& catalog_plugins();
std::optional<nlohmann::json> find_plugin(const std::string& plugin_id);

// Catalog packs: id, name, description, industries, tags, plugins [{pluginId, displayName,
// role, required, credentialDocsUrl}].
const nlohmann::json& catalog_packs();
std::optional<nlohmann::json> find_pack(const std::string& pack_id);

// Plugin and pack ids as they may appear in a path: letters, digits, ".", "_", "-".
bool valid_id(const std::string& id);

} // namespace orvex::plugins
