/*
 * Reads and writes the mcp_plugins table for installed plugins. from_row turns each row into an
 * InstalledPlugin, parsing the record and config columns as JSON. install inserts only new ids,
 * the set_ methods update config or check results by id, and remove deletes by id.
 */
#include "plugins/plugins_repo.h"

#include "util/time.h"

namespace orvex::store {
namespace {

InstalledPlugin from_row(const Row& r) {
    auto parse = [](const std::string& text) {
        // Parsing does not throw. Malformed text or a non-object document becomes an empty object,
        // so callers can always call value() on record and config.
        auto doc = nlohmann::json::parse(text, nullptr, false);
        return doc.is_object() ? doc : nlohmann::json::object();
    };
    InstalledPlugin p{r.str("plugin_id"), parse(r.str("record")), parse(r.str("config")),
                      std::nullopt,       r.str("last_error"),    r.str("installed_at")};
    // A NULL last_test_ok leaves the optional empty, meaning no check has run. Any non-zero value
    // means the last check passed.
    if (!r.is_null("last_test_ok")) p.last_test_ok = r.i64("last_test_ok") != 0;
    return p;
}

} // namespace

Result<std::vector<InstalledPlugin>> PluginsRepo::list() {
    // rowid breaks ties between plugins installed within the same timestamp, keeping insertion
    // order.
    auto rows = db_.query("SELECT * FROM mcp_plugins ORDER BY installed_at, rowid");
    if (!rows) return std::unexpected(rows.error());
    std::vector<InstalledPlugin> out;
    for (const auto& r : *rows)
        out.push_back(from_row(r));
    return out;
}

Result<std::optional<InstalledPlugin>> PluginsRepo::get(const std::string& plugin_id) {
    auto rows = db_.query("SELECT * FROM mcp_plugins WHERE plugin_id = ?", {plugin_id});
    if (!rows) return std::unexpected(rows.error());
    if (rows->empty()) return std::optional<InstalledPlugin>{};
    return std::optional<InstalledPlugin>{from_row(rows->front())};
}

Result<bool> PluginsRepo::install(const std::string& plugin_id, const nlohmann::json& record) {
    // An id that is already installed keeps its original record and install time, and the
    // changed-row count of 0 makes the result false.
    auto n = db_.exec("INSERT INTO mcp_plugins (plugin_id, record, installed_at) VALUES (?, ?, ?) "
                      "ON CONFLICT(plugin_id) DO NOTHING",
                      {plugin_id, record.dump(), now_iso()});
    if (!n) return std::unexpected(n.error());
    return *n > 0;
}

Result<void> PluginsRepo::set_config(const std::string& plugin_id, const nlohmann::json& config) {
    // The changed-row count is not examined; callers look the plugin up before writing.
    auto n = db_.exec("UPDATE mcp_plugins SET config = ? WHERE plugin_id = ?",
                      {config.dump(), plugin_id});
    if (!n) return std::unexpected(n.error());
    return {};
}

Result<void> PluginsRepo::set_test(const std::string& plugin_id, bool ok,
                                   const std::string& error) {
    auto n = db_.exec("UPDATE mcp_plugins SET last_test_ok = ?, last_error = ? WHERE plugin_id = ?",
                      {std::int64_t{ok ? 1 : 0}, ok ? Value(nullptr) : Value(error), plugin_id});
    if (!n) return std::unexpected(n.error());
    return {};
}

Result<bool> PluginsRepo::remove(const std::string& plugin_id) {
    auto n = db_.exec("DELETE FROM mcp_plugins WHERE plugin_id = ?", {plugin_id});
    if (!n) return std::unexpected(n.error());
    // False means no row had that id.
    return *n > 0;
}

} // namespace orvex::store
