/*
 * Turns catalog plugins into installed ones and keeps their settings and last connection-check
 * result in the plugin store. Secret fields are sealed with keys_ before storage and opened only
 * inside clear_values. merged overlays request values on the stored clear settings, and apply
 * seals and saves them, then runs check_connection and saves the outcome. Public methods look the
 * plugin up through installed() and return Fault values as Outcome errors, except
 * install_for_pack, which reports everything in its result row.
 */
#include "plugins/plugin_service.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "plugins/catalog.h"
#include "plugins/connection_check.h"

namespace orvex::plugins {
namespace {

using nlohmann::json;

// The single refusal used for every failure to read or write the plugin store.
const Fault kStoreFailure{Fault::Kind::failed, "Could not read or write the plugin store"};

bool required_missing(const json& fields, const json& config) {
    for (const auto& f : fields) {
        if (!f.value("required", false)) continue;
        // Reads the opened (clear) settings, so a secret that cannot be opened counts as missing.
        const auto v = config.value(f.value("key", ""), "");
        if (v.empty()) return true;
    }
    return false;
}

// Settings arrive as texts; numbers and booleans typed into a form are taken as their text.
std::optional<std::string> as_text(const json& v) {
    if (v.is_string()) return v.get<std::string>();
    // For example, 8080 becomes "8080" and true becomes "true". Null becomes empty, which keeps a
    // stored secret or clears a plain setting, and arrays or objects are refused.
    if (v.is_number() || v.is_boolean()) return v.dump();
    if (v.is_null()) return std::string{};
    return std::nullopt;
}

} // namespace

bool is_secret(const json& field) {
    return field.value("type", "") == "password";
}

// Holds only keys that have a stored non-empty value; secrets are opened with keys_.
json PluginService::clear_values(const store::InstalledPlugin& p) {
    json out = json::object();
    for (const auto& f : p.record.value("configFields", json::array())) {
        const auto key = f.value("key", "");
        const auto stored = p.config.value(key, "");
        if (stored.empty()) continue;
        if (!is_secret(f)) {
            out[key] = stored;
            continue;
        }
        auto opened = keys_.open(stored);
        if (opened) out[key] = *opened; // an unreadable secret counts as not set
    }
    return out;
}

json PluginService::entry(const store::InstalledPlugin& p) {
    json e = p.record;
    // credentialDocsUrl is dropped from the entry while the rest of the record is passed through.
    e.erase("credentialDocsUrl");
    const auto fields = p.record.value("configFields", json::array());
    const bool needs = required_missing(fields, clear_values(p));
    auto names = json::array();
    for (const auto& t : p.record.value("tools", json::array()))
        names.push_back(t.value("name", ""));
    e["tools"] = names;
    e["toolsDetailed"] = p.record.value("tools", json::array());
    e["toolCount"] = names.size();
    e["installedAt"] = p.installed_at;
    e["persisted"] = true;
    e["needsConfig"] = needs;
    // connected needs all required settings present and a last check that passed. failed needs a
    // check that has run and did not pass, and its error is shown only then, otherwise null.
    e["connected"] = !needs && p.last_test_ok.value_or(false);
    e["failed"] = !needs && p.last_test_ok.has_value() && !*p.last_test_ok;
    e["errorMessage"] = e["failed"].get<bool>() ? json(p.last_error) : json();
    return e;
}

Outcome<store::InstalledPlugin> PluginService::installed(const std::string& id) {
    if (!valid_id(id))
        return std::unexpected(Fault{Fault::Kind::invalid,
                                     "Plugin id may hold only letters, digits, '.', '_' and '-'"});
    // The repo answers three ways: a store error, no row (not installed), or the row.
    auto p = repo_.get(id);
    if (!p) return std::unexpected(kStoreFailure);
    if (!*p)
        return std::unexpected(Fault{Fault::Kind::not_found, "Plugin " + id + " is not installed"});
    return **p;
}

Outcome<json> PluginService::list() {
    auto all = repo_.list();
    if (!all) return std::unexpected(kStoreFailure);
    auto installed_list = json::array();
    for (const auto& p : *all)
        installed_list.push_back(entry(p));
    auto available = json::array();
    for (const auto& c : catalog_plugins()) {
        // Each catalog plugin is compared with every installed id, so available lists only what is
        // not yet installed.
        const bool have = std::any_of(all->begin(), all->end(),
                                      [&](const auto& p) { return c["pluginId"] == p.plugin_id; });
        if (!have) available.push_back(c);
    }
    return json{{"installed", installed_list}, {"available", available}};
}

Outcome<json> PluginService::describe(const std::string& id) {
    auto p = installed(id);
    if (!p) return std::unexpected(p.error());
    auto e = entry(*p);
    json config = json::object();
    for (const auto& f : p->record.value("configFields", json::array())) {
        const auto key = f.value("key", "");
        const auto stored = p->config.value(key, "");
        // A stored secret appears only as {"set": true}, never as its sealed or clear text. Unset
        // fields are left out.
        if (is_secret(f)) {
            if (!stored.empty()) config[key] = {{"set", true}};
        } else if (!stored.empty()) {
            config[key] = stored;
        }
    }
    e["config"] = config;
    return e;
}

// Stored settings overlaid with `values`: a blank or masked secret keeps the stored one, a
// blank plain setting clears it. Refuses settings the plugin does not have and malformed values.
Outcome<json> PluginService::merged(const store::InstalledPlugin& p, const json& values) {
    const auto fields = p.record.value("configFields", json::array());
    json out = clear_values(p);
    for (const auto& [key, value] : values.items()) {
        // A pluginId member, when the request carries one, is skipped rather than treated as a
        // setting.
        if (key == "pluginId") continue;
        auto field = std::find_if(fields.begin(), fields.end(),
                                  [&](const json& f) { return f.value("key", "") == key; });
        // The first unknown key or malformed value rejects the whole overlay, so nothing is partly
        // applied.
        if (field == fields.end())
            return std::unexpected(Fault{
                Fault::Kind::invalid, "Plugin " + p.plugin_id + " has no setting \"" + key + "\""});
        auto text = as_text(value);
        if (!text)
            return std::unexpected(
                Fault{Fault::Kind::invalid, "Setting \"" + key + "\" must be a text"});
        // A secret sent back as "********" or blank keeps its stored value, so a form that echoes
        // the mask does not overwrite it.
        if (is_secret(*field) && (text->empty() || *text == kMask)) continue;
        if (!text->empty()) {
            if (auto problem = field_problem(*field, *text); !problem.empty())
                return std::unexpected(Fault{Fault::Kind::invalid, problem});
        }
        if (text->empty())
            out.erase(key);
        else
            out[key] = *text;
    }
    return out;
}

Outcome<void> PluginService::apply(const store::InstalledPlugin& p, const json& values) {
    auto clear = merged(p, values);
    if (!clear) return std::unexpected(clear.error());
    const auto fields = p.record.value("configFields", json::array());
    json sealed = json::object();
    for (const auto& f : fields) {
        const auto key = f.value("key", "");
        // Only keys listed in configFields are sealed and saved.
        if (!clear->contains(key)) continue;
        const auto text = (*clear)[key].get<std::string>();
        sealed[key] = is_secret(f) ? keys_.seal(text) : text;
    }
    // The settings are saved before the check, so a failed check still leaves them stored. The log
    // line carries only the count of settings, never their values.
    if (!repo_.set_config(p.plugin_id, sealed)) return std::unexpected(kStoreFailure);
    // A changed configuration is checked at once, as a real tool server connection would be.
    const auto result = check_connection(fields, *clear);
    if (!repo_.set_test(p.plugin_id, result.success, result.message))
        return std::unexpected(kStoreFailure);
    spdlog::info("plugin {} configured ({} settings stored), check {}", p.plugin_id, sealed.size(),
                 result.success ? "passed" : "failed");
    return {};
}

Outcome<json> PluginService::install(const std::string& id, const json& values) {
    if (!valid_id(id))
        return std::unexpected(Fault{Fault::Kind::invalid,
                                     "Plugin id may hold only letters, digits, '.', '_' and '-'"});
    auto record = find_plugin(id);
    if (!record)
        return std::unexpected(
            Fault{Fault::Kind::not_found, "No plugin " + id + " in the catalog"});
    // repo_.install leaves an existing install untouched, so reinstalling only applies `values`.
    if (!repo_.install(id, *record)) return std::unexpected(kStoreFailure);
    return configure(id, values);
}

Outcome<json> PluginService::configure(const std::string& id, const json& values) {
    auto p = installed(id);
    if (!p) return std::unexpected(p.error());
    if (auto done = apply(*p, values); !done) return std::unexpected(done.error());
    // The plugin is read again so the entry reflects the settings and check result just stored.
    auto after = installed(id);
    if (!after) return std::unexpected(after.error());
    return entry(*after);
}

Outcome<bool> PluginService::remove(const std::string& id) {
    if (!valid_id(id))
        return std::unexpected(Fault{Fault::Kind::invalid,
                                     "Plugin id may hold only letters, digits, '.', '_' and '-'"});
    auto n = repo_.remove(id);
    if (!n) return std::unexpected(kStoreFailure);
    if (!*n)
        return std::unexpected(Fault{Fault::Kind::not_found, "Plugin " + id + " is not installed"});
    return true;
}

Outcome<bool> PluginService::clear_config(const std::string& id) {
    auto p = installed(id);
    if (!p) return std::unexpected(p.error());
    if (!repo_.set_config(id, json::object())) return std::unexpected(kStoreFailure);
    // The check runs with no values, so a plugin with required fields records a failed check
    // naming the first missing one.
    const auto result =
        check_connection(p->record.value("configFields", json::array()), json::object());
    if (!repo_.set_test(id, result.success, result.message)) return std::unexpected(kStoreFailure);
    return true;
}

Outcome<json> PluginService::test(const std::string& id, const json& values) {
    auto p = installed(id);
    if (!p) return std::unexpected(p.error());
    auto clear = merged(*p, values);
    // A rejected overlay is answered as an unsuccessful test rather than a refusal.
    if (!clear)
        return json{{"success", false},
                    {"message", clear.error().message},
                    {"error", clear.error().message}};
    const auto fields = p->record.value("configFields", json::array());
    const auto result = check_connection(fields, *clear);
    bool overlay = false;
    // Any key other than pluginId makes this a trial of unsaved values, and its result is not
    // stored.
    for (const auto& [key, value] : values.items())
        overlay = overlay || key != "pluginId";
    if (!overlay && !repo_.set_test(id, result.success, result.message))
        return std::unexpected(kStoreFailure);
    return json{{"success", result.success},
                {"message", result.message},
                {"error", result.success ? json() : json(result.message)},
                {"toolCount", p->record.value("tools", json::array()).size()}};
}

// Every failure is written into the row's error rather than returned, so a pack install can report
// each member separately.
json PluginService::install_for_pack(const std::string& id) {
    json row = {{"pluginId", id}, {"installed", false}, {"connected", false}, {"error", nullptr}};
    auto record = find_plugin(id);
    if (!record) {
        row["error"] = "No plugin " + id + " in the catalog";
        return row;
    }
    auto fresh = repo_.install(id, *record);
    if (!fresh) {
        row["error"] = "Could not store the plugin";
        return row;
    }
    // A newly installed plugin without settings to enter is checked straight away.
    auto p = installed(id);
    // Only a fresh insert is configured and checked here, with no values. An already installed
    // plugin keeps its settings and last result, and any failure from apply is ignored.
    if (p && *fresh) (void)apply(*p, json::object());
    p = installed(id);
    if (!p) {
        row["error"] = p.error().message;
        return row;
    }
    const auto e = entry(*p);
    row["installed"] = true;
    row["connected"] = e["connected"];
    // The row's error carries the failed check's message only when entry marks the plugin failed.
    if (e["failed"].get<bool>()) row["error"] = e["errorMessage"];
    return row;
}

} // namespace orvex::plugins
