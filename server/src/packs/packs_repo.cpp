/*
 * Keeps each org's pack state in two tables. workspace_packs rows hold an active flag, a position
 * and a last-use time; custom_packs rows hold JSON documents. state builds the active ids ordered
 * by position together with a history ordered by last use. activate and deactivate change those
 * rows, and the custom_* methods manage documents scoped by org_id. Removing a custom pack also
 * deletes its workspace row in the same transaction.
 */
#include "packs/packs_repo.h"

#include <algorithm>
#include <vector>

#include "util/ids.h"
#include "util/time.h"

namespace orvex::store {
namespace {

using nlohmann::json;

json pack_from_row(const Row& r) {
    // Parsing does not throw. A bad or non-object doc becomes an empty object, and the row's
    // columns then overwrite any id, custom or createdAt keys in it.
    auto doc = json::parse(r.str("doc"), nullptr, false);
    if (!doc.is_object()) doc = json::object();
    doc["id"] = r.str("id");
    doc["custom"] = true;
    doc["createdAt"] = r.str("created_at");
    return doc;
}

} // namespace

Result<json> PacksRepo::state(const std::string& org_id) {
    auto rows = db_.query(
        "SELECT pack_id, is_active, position, used_ms FROM workspace_packs WHERE org_id = ? "
        "ORDER BY used_ms DESC, rowid DESC",
        {org_id});
    if (!rows) return std::unexpected(rows.error());
    std::vector<std::pair<std::int64_t, std::string>> active;
    auto history = json::array();
    for (const auto& r : *rows) {
        const bool on = r.i64("is_active") != 0;
        if (on) active.emplace_back(r.i64("position"), r.str("pack_id"));
        history.push_back({{"packId", r.str("pack_id")},
                           {"isActive", on},
                           {"lastUsedAt", iso_from_ms(r.i64("used_ms"))}});
    }
    // Active ids are sorted by position ascending. The history keeps the query order and includes
    // inactive packs.
    std::sort(active.begin(), active.end());
    auto ids = json::array();
    for (const auto& [pos, id] : active)
        ids.push_back(id);
    return json{{"active", ids}, {"history", history}};
}

// The latest use gets a later time than every earlier one, even within one millisecond, so the
// history's order is the order of use.
Result<void> PacksRepo::activate(const std::string& org_id, const std::string& pack_id) {
    // A new row gets position max+1 over the org's rows and used_ms of max(now, latest+1). For
    // example, with the latest at 5000 and now also 5000 it gets 5001. On conflict the time is
    // always renewed, while the position is kept if the pack is active and otherwise moved to the
    // end.
    auto n = db_.exec("INSERT INTO workspace_packs (org_id, pack_id, is_active, position, used_ms) "
                      "VALUES (?1, ?2, 1, (SELECT COALESCE(MAX(position), 0) + 1 FROM "
                      "workspace_packs WHERE org_id = ?1), MAX(?3, (SELECT COALESCE(MAX(used_ms), "
                      "0) + 1 FROM workspace_packs WHERE org_id = ?1))) "
                      "ON CONFLICT(org_id, pack_id) DO UPDATE SET used_ms = excluded.used_ms, "
                      "position = CASE WHEN is_active = 1 THEN position ELSE excluded.position "
                      "END, is_active = 1",
                      {org_id, pack_id, now_ms()});
    if (!n) return std::unexpected(n.error());
    return {};
}

Result<void> PacksRepo::deactivate(const std::string& org_id, const std::string& pack_id) {
    // The row is kept for the history, and a missing row is not an error.
    auto n = db_.exec("UPDATE workspace_packs SET is_active = 0 WHERE org_id = ? AND pack_id = ?",
                      {org_id, pack_id});
    if (!n) return std::unexpected(n.error());
    return {};
}

Result<json> PacksRepo::custom_list(const std::string& org_id) {
    // Oldest first, with rowid breaking ties.
    auto rows = db_.query("SELECT * FROM custom_packs WHERE org_id = ? ORDER BY created_at, rowid",
                          {org_id});
    if (!rows) return std::unexpected(rows.error());
    auto out = json::array();
    for (const auto& r : *rows)
        out.push_back(pack_from_row(r));
    return out;
}

Result<std::optional<json>> PacksRepo::custom_get(const std::string& org_id,
                                                  const std::string& id) {
    auto rows = db_.query("SELECT * FROM custom_packs WHERE org_id = ? AND id = ?", {org_id, id});
    if (!rows) return std::unexpected(rows.error());
    if (rows->empty()) return std::optional<json>{};
    return std::optional<json>{pack_from_row(rows->front())};
}

Result<json> PacksRepo::custom_create(const std::string& org_id, const json& doc) {
    // The id uses the first 8 characters of a new UUID. A clash fails the insert and is returned
    // as an error.
    const auto id = "custom-" + new_uuid().substr(0, 8);
    auto n = db_.exec("INSERT INTO custom_packs (id, org_id, doc, created_at) VALUES (?, ?, ?, ?)",
                      {id, org_id, doc.dump(), now_iso()});
    if (!n) return std::unexpected(n.error());
    // The row is read back to return the stored form with id, custom and createdAt. If it is gone,
    // an empty object is returned.
    auto got = custom_get(org_id, id);
    if (!got) return std::unexpected(got.error());
    return got->value_or(json::object());
}

Result<std::optional<json>> PacksRepo::custom_update(const std::string& org_id,
                                                     const std::string& id, const json& doc) {
    auto n = db_.exec("UPDATE custom_packs SET doc = ? WHERE org_id = ? AND id = ?",
                      {doc.dump(), org_id, id});
    if (!n) return std::unexpected(n.error());
    // No row matched the org and id, so the result is an empty optional.
    if (*n == 0) return std::optional<json>{};
    return custom_get(org_id, id);
}

Result<bool> PacksRepo::custom_remove(const std::string& org_id, const std::string& id) {
    // Both deletes commit together. The result is true only if a custom pack was deleted, while
    // the workspace row is removed either way.
    auto done = db_.transaction([&]() -> Result<bool> {
        auto n = db_.exec("DELETE FROM custom_packs WHERE org_id = ? AND id = ?", {org_id, id});
        if (!n) return std::unexpected(n.error());
        auto w =
            db_.exec("DELETE FROM workspace_packs WHERE org_id = ? AND pack_id = ?", {org_id, id});
        if (!w) return std::unexpected(w.error());
        return *n > 0;
    });
    return done;
}

} // namespace orvex::store
