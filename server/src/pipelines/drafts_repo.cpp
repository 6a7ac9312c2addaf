#include "pipelines/drafts_repo.h"

#include "util/time.h"

namespace orvex::store {

Result<std::optional<nlohmann::json>> DraftsRepo::get(const std::string& user_id,
                                                      const std::string& key) {
    auto rows =
        db_.query("SELECT doc, updated_at FROM pipeline_drafts WHERE user_id = ? AND draft_key = ?",
                  {user_id, key});
    if (!rows) return std::unexpected(rows.error());
    if (rows->empty()) return std::optional<nlohmann::json>{};
    auto doc = nlohmann::json::parse(rows->front().str("doc"), nullptr, false);
    if (!doc.is_object()) return std::optional<nlohmann::json>{};
    doc["updatedAt"] = rows->front().str("updated_at");
    return std::optional<nlohmann::json>{doc};
}

Result<void> DraftsRepo::put(const std::string& user_id, const std::string& key,
                             const nlohmann::json& doc) {
    auto n = db_.exec(
        "INSERT INTO pipeline_drafts (user_id, draft_key, doc, updated_at) VALUES (?, ?, ?, ?) "
        "ON CONFLICT(user_id, draft_key) DO UPDATE SET doc = excluded.doc, updated_at = "
        "excluded.updated_at",
        {user_id, key, doc.dump(), now_iso()});
    if (!n) return std::unexpected(n.error());
    return {};
}

Result<void> DraftsRepo::remove(const std::string& user_id, const std::string& key) {
    auto n =
        db_.exec("DELETE FROM pipeline_drafts WHERE user_id = ? AND draft_key = ?", {user_id, key});
    if (!n) return std::unexpected(n.error());
    return {};
}

} // namespace orvex::store
