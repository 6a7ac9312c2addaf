/*
 * Keeps one JSON draft per user and key in pipeline_drafts, sealing node secrets on write and
 * masking them on read. stored() is the only read path: it parses the row and adds updatedAt.
 * get() masks that result, stored_nodes() passes on its sealed nodes, and put() reads those nodes
 * first so that a mask sent back resolves to the draft's sealed value. seal_stored_secrets()
 * rewrites, in one pass, every row still holding clear secrets.
 */
#include "pipelines/drafts_repo.h"

#include "util/time.h"

namespace orvex::store {

using nlohmann::json;

Result<std::optional<json>> DraftsRepo::stored(const std::string& user_id, const std::string& key) {
    auto rows =
        db_.query("SELECT doc, updated_at FROM pipeline_drafts WHERE user_id = ? AND draft_key = ?",
                  {user_id, key});
    if (!rows) return std::unexpected(rows.error());
    if (rows->empty()) return std::optional<json>{};
    // Parsing does not throw. A corrupt or non-object document is answered as no draft rather than
    // as an error.
    auto doc = json::parse(rows->front().str("doc"), nullptr, false);
    if (!doc.is_object()) return std::optional<json>{};
    // The column's timestamp overwrites any updatedAt saved inside the document.
    doc["updatedAt"] = rows->front().str("updated_at");
    return std::optional<json>{doc};
}

Result<std::optional<json>> DraftsRepo::get(const std::string& user_id, const std::string& key) {
    auto doc = stored(user_id, key);
    if (!doc) return doc;
    auto answer = doc->value_or(json());
    if (answer.is_null()) return std::optional<json>{};
    // Only the nodes are masked; the other fields are answered as stored.
    if (answer.contains("nodes")) answer["nodes"] = pipelines::mask_node_secrets(answer["nodes"]);
    return std::optional<json>{std::move(answer)};
}

Result<json> DraftsRepo::stored_nodes(const std::string& user_id, const std::string& key) {
    auto doc = stored(user_id, key);
    if (!doc) return std::unexpected(doc.error());
    // Answers [] both when there is no draft and when the draft has no nodes.
    return doc->value_or(json::object()).value("nodes", json::array());
}

Result<void> DraftsRepo::put(const std::string& user_id, const std::string& key, const json& doc) {
    // The previous sealed nodes let seal_draft_secrets turn a returned mask into the stored sealed
    // value.
    auto before = stored_nodes(user_id, key);
    if (!before) return std::unexpected(before.error());
    auto sealed = doc;
    // A document without nodes is stored as sent, with nothing sealed.
    if (sealed.contains("nodes"))
        sealed["nodes"] = pipelines::seal_draft_secrets(sealed["nodes"], *before, seal_);
    // An upsert on (user_id, draft_key), which needs a unique constraint on that pair. A second
    // put replaces the document and its timestamp.
    auto n = db_.exec(
        "INSERT INTO pipeline_drafts (user_id, draft_key, doc, updated_at) VALUES (?, ?, ?, ?) "
        "ON CONFLICT(user_id, draft_key) DO UPDATE SET doc = excluded.doc, updated_at = "
        "excluded.updated_at",
        {user_id, key, sealed.dump(), now_iso()});
    if (!n) return std::unexpected(n.error());
    return {};
}

Result<int> DraftsRepo::seal_stored_secrets() {
    auto rows = db_.query("SELECT user_id, draft_key, doc FROM pipeline_drafts", {});
    if (!rows) return std::unexpected(rows.error());
    int sealed = 0;
    for (const auto& row : *rows) {
        auto doc = json::parse(row.str("doc"), nullptr, false);
        // Rows that do not parse, or that have no nodes, are skipped without notice.
        if (!doc.is_object() || !doc.contains("nodes")) continue;
        // Rows whose secrets are all sealed, masked or empty are not rewritten. Without seal_,
        // clear values are dropped, and the row still counts.
        if (!pipelines::seal_clear_secrets(doc["nodes"], seal_)) continue;
        auto n = db_.exec("UPDATE pipeline_drafts SET doc = ? WHERE user_id = ? AND draft_key = ?",
                          {doc.dump(), row.str("user_id"), row.str("draft_key")});
        // An error here returns at once; rows updated before it stay updated.
        if (!n) return std::unexpected(n.error());
        ++sealed;
    }
    // The clear text also lingers in freed pages and the write-ahead log: rewrite both.
    if (sealed > 0) {
        // Runs only when some row was rewritten.
        if (auto n = db_.exec("VACUUM", {}); !n) return std::unexpected(n.error());
        if (auto n = db_.query("PRAGMA wal_checkpoint(TRUNCATE)", {}); !n)
            return std::unexpected(n.error());
    }
    return sealed;
}

// Removing a draft that does not exist still succeeds.
Result<void> DraftsRepo::remove(const std::string& user_id, const std::string& key) {
    auto n =
        db_.exec("DELETE FROM pipeline_drafts WHERE user_id = ? AND draft_key = ?", {user_id, key});
    if (!n) return std::unexpected(n.error());
    return {};
}

} // namespace orvex::store
