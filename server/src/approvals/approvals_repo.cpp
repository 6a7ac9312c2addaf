/*
 * Reads and writes the approvals table. list returns rows newest first, optionally restricted to
 * one status, and renames the columns to camelCase with NULLs as JSON null. create inserts a
 * pending row with a new id and the current time.
 */
#include "approvals/approvals_repo.h"

#include "util/ids.h"
#include "util/time.h"

namespace orvex::store {
namespace {

// A NULL column becomes JSON null; any other value is read as a string.
nlohmann::json nullable(const Row& r, const std::string& col) {
    return r.is_null(col) ? nlohmann::json() : nlohmann::json(r.str(col));
}

} // namespace

Result<nlohmann::json> ApprovalsRepo::list(const std::string& status, std::int64_t limit) {
    // Two statements are used instead of binding an empty status, since an empty status means
    // every row.
    auto rows =
        status.empty()
            ? db_.query("SELECT * FROM approvals ORDER BY requested_at DESC LIMIT ?", {limit})
            : db_.query("SELECT * FROM approvals WHERE status = ? "
                        "ORDER BY requested_at DESC LIMIT ?",
                        {status, limit});
    if (!rows) return std::unexpected(rows.error());
    auto out = nlohmann::json::array();
    for (const auto& r : *rows) {
        nlohmann::json a{{"id", r.str("id")},
                         {"status", r.str("status")},
                         {"requestedAt", r.str("requested_at")}};
        // Each optional column is renamed to its camelCase key and is present even when unset, as
        // null.
        for (auto [col, key] : {std::pair{"notes", "notes"},
                                {"resolved_at", "resolvedAt"},
                                {"channel", "channel"},
                                {"contact", "contact"},
                                {"decided_by", "decidedBy"},
                                {"feedback", "feedback"},
                                {"draft_json", "draftJson"}}) {
            a[key] = nullable(r, col);
        }
        out.push_back(std::move(a));
    }
    return out;
}

Result<std::string> ApprovalsRepo::create(const std::string& notes, const std::string& channel,
                                          const std::string& contact,
                                          const std::string& draft_json) {
    auto id = new_uuid();
    // Every approval starts as 'pending', and requested_at is ISO text, so the list's DESC order
    // sorts it as text.
    auto r = db_.exec(
        "INSERT INTO approvals (id, status, notes, requested_at, channel, contact, draft_json) "
        "VALUES (?, 'pending', ?, ?, ?, ?, ?)",
        {id, notes, now_iso(), channel, contact, draft_json});
    if (!r) return std::unexpected(r.error());
    return id;
}

} // namespace orvex::store
