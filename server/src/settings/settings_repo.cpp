/*
 * Reads and writes one JSON document per settings section in the settings table. get falls back to
 * an empty object when no row exists or the stored text is not a JSON object. put replaces the
 * section's whole document in one upsert.
 */
#include "settings/settings_repo.h"

namespace orvex::store {

Result<nlohmann::json> SettingsRepo::get(const std::string& section) {
    auto rows = db_.query("SELECT doc FROM settings WHERE section = ?", {section});
    if (!rows) return std::unexpected(rows.error());
    if (rows->empty()) return nlohmann::json::object();
    auto doc = nlohmann::json::parse(rows->front().str("doc"), nullptr, false);
    return doc.is_object() ? doc : nlohmann::json::object();
}

Result<void> SettingsRepo::put(const std::string& section, const nlohmann::json& doc) {
    auto r = db_.exec("INSERT INTO settings (section, doc) VALUES (?, ?) "
                      "ON CONFLICT(section) DO UPDATE SET doc = excluded.doc",
                      {section, doc.dump()});
    if (!r) return std::unexpected(r.error());
    return {};
}

} // namespace orvex::store
