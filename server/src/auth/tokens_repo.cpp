/*
 * Keeps refresh tokens as rows of the refresh_tokens table keyed by token hash. `consume` flips a
 * row's used flag at most once, and `revoke_family` deletes every row sharing a family id.
 */
#include "auth/tokens_repo.h"

#include "util/time.h"

namespace orvex::store {

Result<void> TokensRepo::insert(const std::string& hash, const RefreshRecord& rec) {
    auto r = db_.exec(
        "INSERT INTO refresh_tokens (token_hash, user_id, family_id, org_id, expires_at, used, "
        "created_at) VALUES (?, ?, ?, ?, ?, 0, ?)",
        {hash, rec.user_id, rec.family_id, rec.org_id, rec.expires_at, now_seconds()});
    if (!r) return std::unexpected(r.error());
    // Old rows are useless once expired.
    (void)db_.exec("DELETE FROM refresh_tokens WHERE expires_at < ?", {now_seconds()});
    return {};
}

Result<std::optional<RefreshRecord>> TokensRepo::find(const std::string& hash) {
    auto rows = db_.query("SELECT * FROM refresh_tokens WHERE token_hash = ?", {hash});
    if (!rows) return std::unexpected(rows.error());
    // No row means an unknown token and gives an empty optional, not an error.
    if (rows->empty()) return std::optional<RefreshRecord>{};
    const auto& r = rows->front();
    return std::optional<RefreshRecord>{RefreshRecord{r.str("user_id"), r.str("family_id"),
                                                      r.str("org_id"), r.i64("expires_at"),
                                                      r.i64("used") != 0}};
}

Result<bool> TokensRepo::consume(const std::string& hash) {
    auto n =
        db_.exec("UPDATE refresh_tokens SET used = 1 WHERE token_hash = ? AND used = 0", {hash});
    if (!n) return std::unexpected(n.error());
    return *n == 1;
}

Result<void> TokensRepo::revoke_family(const std::string& family_id) {
    // Deleted rows make every later `find` for a token of this family come back empty.
    auto r = db_.exec("DELETE FROM refresh_tokens WHERE family_id = ?", {family_id});
    if (!r) return std::unexpected(r.error());
    return {};
}

} // namespace orvex::store
