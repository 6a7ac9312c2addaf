/*
 * Stores and reads the activity feed. add writes one row stamped with a new id and the current
 * time. recent returns the newest rows as JSON records, and count_since counts rows from a given
 * time, optionally of one type.
 */
#include "system/activity_repo.h"

#include "util/ids.h"
#include "util/time.h"

namespace orvex::store {

Result<void> ActivityRepo::add(const std::string& agent_id, const std::string& agent_name,
                               const std::string& message, const std::string& type) {
    // An empty agent_id is stored as NULL, and recent turns that back into a JSON null.
    auto r = db_.exec("INSERT INTO activity (id, agent_id, agent_name, message, type, created_ms) "
                      "VALUES (?, ?, ?, ?, ?, ?)",
                      {new_uuid(), agent_id.empty() ? Value(nullptr) : Value(agent_id), agent_name,
                       message, type, now_ms()});
    if (!r) return std::unexpected(r.error());
    return {};
}

Result<nlohmann::json> ActivityRepo::recent(std::int64_t limit) {
    auto rows =
        db_.query("SELECT * FROM activity ORDER BY created_ms DESC, rowid DESC LIMIT ?", {limit});
    if (!rows) return std::unexpected(rows.error());
    auto out = nlohmann::json::array();
    for (const auto& r : *rows) {
        out.push_back({{"id", r.str("id")},
                       {"agentId", r.is_null("agent_id") ? nlohmann::json()
                                                         : nlohmann::json(r.str("agent_id"))},
                       {"agentName", r.str("agent_name")},
                       {"message", r.str("message")},
                       {"type", r.str("type")},
                       {"timestamp", iso_from_ms(r.i64("created_ms"))}});
    }
    return out;
}

Result<std::int64_t> ActivityRepo::count_since(std::int64_t since_ms, const std::string& type) {
    // An empty type counts rows of every type.
    auto rows =
        type.empty()
            ? db_.query("SELECT COUNT(*) AS n FROM activity WHERE created_ms >= ?", {since_ms})
            : db_.query("SELECT COUNT(*) AS n FROM activity WHERE created_ms >= ? AND "
                        "type = ?",
                        {since_ms, type});
    if (!rows) return std::unexpected(rows.error());
    // COUNT(*) always yields exactly one row, so front() has a row to read.
    return rows->front().i64("n");
}

} // namespace orvex::store
