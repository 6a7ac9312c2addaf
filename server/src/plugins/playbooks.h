#pragma once
// Credential playbooks: the guided set-up of a catalog plugin's settings, one page to get the
// credentials and one to enter them.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace orvex::plugins {

// {"pluginId","displayName","hasVerify","prerequisites","steps":[{title,body,openUrl,capture}]}
std::optional<nlohmann::json> playbook_for(const std::string& plugin_id);

// Environment-style names under which the captured settings are kept, e.g. GITHUB_ISSUES_TOKEN.
std::string vault_name(const std::string& plugin_id, const std::string& key);

} // namespace orvex::plugins
