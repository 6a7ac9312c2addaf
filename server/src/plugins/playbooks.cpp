/*
 * Builds the guided set-up for a catalog plugin from its catalog record and names the vault keys
 * for the settings it captures. playbook_for copies each configField with defaults filled in. It
 * emits one page for getting credentials and, only when the plugin has settings, a second page
 * that captures them.
 */
#include "plugins/playbooks.h"

#include <cctype>

#include "plugins/catalog.h"

namespace orvex::plugins {

using nlohmann::json;

// Upper-cases letters and digits and turns every other character into '_'. It also inserts '_'
// where a capital follows a lower-case letter. For example, "github-issues" and "apiKey" give
// GITHUB_ISSUES_API_KEY: '-' becomes '_', and the 'K' after 'i' gets a '_' first.
std::string vault_name(const std::string& plugin_id, const std::string& key) {
    std::string out;
    auto add = [&out](const std::string& text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (std::isupper(c) && i > 0 && std::islower(static_cast<unsigned char>(text[i - 1])))
                out += '_';
            out += std::isalnum(c) ? static_cast<char>(std::toupper(c)) : '_';
        }
    };
    add(plugin_id);
    out += '_';
    add(key);
    return out;
}

std::optional<json> playbook_for(const std::string& plugin_id) {
    auto plugin = find_plugin(plugin_id);
    // A plugin id that is not in the catalog gives no playbook.
    if (!plugin) return std::nullopt;
    const auto name = (*plugin)["displayName"].get<std::string>();
    auto fields = json::array();
    for (const auto& f : (*plugin)["configFields"]) {
        // Missing optional members get explicit defaults (type "text", required false, empty
        // strings), so every captured field has the same shape.
        fields.push_back({{"key", f["key"]},
                          {"label", f["label"]},
                          {"type", f.value("type", "text")},
                          {"required", f.value("required", false)},
                          {"pattern", f.value("pattern", "")},
                          {"errorMessage", f.value("errorMessage", "")},
                          {"placeholder", f.value("placeholder", "")}});
    }
    auto steps = json::array();
    // The first step captures nothing; it only shows the setup guide and the signup link.
    steps.push_back({{"title", "Get your " + name + " credentials"},
                     {"body", (*plugin)["setupGuide"]},
                     {"openUrl", (*plugin)["signupUrl"]},
                     {"capture", {{"fields", json::array()}}}});
    if (!fields.empty()) {
        steps.push_back(
            {{"title", "Enter the " + name + " settings"},
             {"body", "They are stored encrypted on this server and never shown again in clear."},
             {"openUrl", ""},
             {"capture", {{"fields", fields}}}});
    }
    return json{{"pluginId", plugin_id},
                {"displayName", name},
                {"hasVerify", true},
                {"prerequisites", json::array()},
                {"steps", steps},
                {"estimatedSetupMinutes", fields.empty() ? 1 : 5},
                {"category", (*plugin)["category"]}};
}

} // namespace orvex::plugins
