/*
 * Appends to and reads the audit_log table. list filters by resource and action prefix and returns
 * rows newest first. record fills in the user from the request and turns a failed write into a
 * logged warning, so the audited action is not failed by it.
 */
#include "audit/audit_repo.h"

#include <spdlog/spdlog.h>

#include "util/ids.h"
#include "util/time.h"

namespace orvex::audit {

store::Result<void> AuditRepo::add(const Entry& e) const {
    // Each entry gets a new id and the current time in ms, and success is stored as 1 or 0.
    auto n = db_->exec("INSERT INTO audit_log (id, action, resource, user_id, username, success, "
                       "detail, created_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                       {new_uuid(), e.action, e.resource, e.user_id, e.username,
                        std::int64_t{e.success ? 1 : 0}, e.detail, now_ms()});
    if (!n) return std::unexpected(n.error());
    return {};
}

store::Result<nlohmann::json> AuditRepo::list(const Filter& f) const {
    // WHERE 1 = 1 lets each optional filter append its own " AND ..." the same way.
    std::string sql = "SELECT * FROM audit_log WHERE 1 = 1";
    std::vector<store::Value> params;
    if (f.resource) {
        sql += " AND resource = ?";
        params.emplace_back(*f.resource);
    }
    if (f.action_prefix) {
        // substr rather than LIKE, so that "_" and "%" in the prefix match only themselves.
        sql += " AND substr(action, 1, ?) = ?";
        // The length is bound first: for prefix "agent." substr takes 6 characters of action and
        // compares them with it.
        params.emplace_back(static_cast<std::int64_t>(f.action_prefix->size()));
        params.emplace_back(*f.action_prefix);
    }
    // seq orders newest first, independent of created_ms.
    sql += " ORDER BY seq DESC LIMIT ?";
    params.emplace_back(f.limit);
    auto rows = db_->query(sql, params);
    if (!rows) return std::unexpected(rows.error());
    auto out = nlohmann::json::array();
    for (const auto& r : *rows)
        out.push_back({{"id", r.str("id")},
                       {"action", r.str("action")},
                       {"resource", r.str("resource")},
                       {"userId", r.str("user_id")},
                       {"username", r.str("username")},
                       {"success", r.i64("success") != 0},
                       {"detail", r.str("detail")},
                       {"createdAt", iso_from_ms(r.i64("created_ms"))}});
    return out;
}

void record(const AuditRepo& repo, const http::Request& req, const std::string& action,
            const std::string& resource, bool success, const std::string& detail) {
    // A request without a user leaves user_id and username empty.
    Entry e{action, resource, {}, {}, success, detail};
    if (req.user) {
        e.user_id = req.user->id;
        e.username = req.user->username;
    }
    // A failed write is only logged, and the caller gets no error.
    if (auto ok = repo.add(e); !ok)
        spdlog::warn("Could not record the audit entry {} on {}: {}", action, resource, ok.error());
}

} // namespace orvex::audit
