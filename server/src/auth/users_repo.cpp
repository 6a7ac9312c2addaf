/*
 * Reads and writes accounts and their organization memberships through `Db`. `to_user` turns a
 * users row into a `UserRecord`, and `first_user` applies it to the first row of a lookup. Roles
 * are stored as JSON array text and parsed back on read. `create_first_admin` runs inside one
 * transaction so that it writes only while the users table is empty.
 */
#include "auth/users_repo.h"

#include "util/ids.h"
#include "util/time.h"

namespace orvex::store {
namespace {

UserRecord to_user(const Row& r) {
    UserRecord u;
    u.id = r.str("id");
    u.username = r.str("username");
    u.password_hash = r.str("password_hash");
    // Parsing does not throw: malformed text gives a value that is not an array, so the user gets
    // no roles. Elements that are not strings are skipped.
    auto roles = nlohmann::json::parse(r.str("roles"), nullptr, false);
    if (roles.is_array()) {
        for (const auto& role : roles) {
            if (role.is_string()) u.roles.push_back(role.get<std::string>());
        }
    }
    u.active_org_id = r.str("active_org_id");
    u.totp_secret_sealed = r.str("totp_secret");
    u.totp_enabled = r.i64("totp_enabled") != 0;
    return u;
}

// An error passes through unchanged, and no rows gives an empty optional.
Result<std::optional<UserRecord>> first_user(Result<std::vector<Row>> rows) {
    if (!rows) return std::unexpected(rows.error());
    if (rows->empty()) return std::optional<UserRecord>{};
    return std::optional<UserRecord>{to_user(rows->front())};
}

} // namespace

nlohmann::json OrgRecord::to_json() const {
    return {
        {"id", id},
        {"name", name},
        {"slug", slug},
        {"role", role},
        {"memberCount", member_count},
        {"parentOrgId", parent_org_id.empty() ? nlohmann::json() : nlohmann::json(parent_org_id)}};
}

Result<std::int64_t> UsersRepo::count() {
    auto rows = db_.query("SELECT COUNT(*) AS n FROM users");
    if (!rows) return std::unexpected(rows.error());
    // COUNT(*) always yields one row.
    return rows->front().i64("n");
}

Result<std::optional<UserRecord>> UsersRepo::create_first_admin(const NewAccount& a) {
    return db_.transaction([&]() -> Result<std::optional<UserRecord>> {
        auto n = count();
        if (!n) return std::unexpected(n.error());
        // When any account exists, nothing is written and an empty optional comes back.
        if (*n > 0) return std::optional<UserRecord>{};
        const std::string now = now_iso();
        UserRecord u{new_uuid(), a.username, a.password_hash, a.roles, kDefaultOrgId, {}, false};
        // All three statements run, in order, before any result is checked. The first failure in
        // that order is returned.
        auto steps = {
            db_.exec("INSERT INTO organizations (id, name, slug, created_at) VALUES (?, ?, ?, ?)",
                     {u.active_org_id, a.org_name, slugify(a.org_name), now}),
            db_.exec("INSERT INTO users (id, username, password_hash, roles, active_org_id, "
                     "created_at) VALUES (?, ?, ?, ?, ?, ?)",
                     {u.id, u.username, u.password_hash, nlohmann::json(u.roles).dump(),
                      u.active_org_id, now}),
            db_.exec("INSERT INTO memberships (user_id, org_id, role) VALUES (?, ?, 'owner')",
                     {u.id, u.active_org_id}),
        };
        for (const auto& s : steps) {
            if (!s) return std::unexpected(s.error());
        }
        return std::optional<UserRecord>{u};
    });
}

Result<std::optional<UserRecord>> UsersRepo::find_by_username(const std::string& username) {
    return first_user(db_.query("SELECT * FROM users WHERE username = ?", {username}));
}

Result<std::optional<UserRecord>> UsersRepo::find_by_id(const std::string& id) {
    return first_user(db_.query("SELECT * FROM users WHERE id = ?", {id}));
}

Result<std::vector<OrgRecord>> UsersRepo::organizations_of(const std::string& user_id) {
    // The member count covers all memberships of each org, while `role` is this user's own role.
    // The ordering decides which org `user_members` falls back to.
    auto rows =
        db_.query("SELECT o.id, o.name, o.slug, o.parent_org_id, m.role, "
                  "(SELECT COUNT(*) FROM memberships x WHERE x.org_id = o.id) AS members "
                  "FROM memberships m JOIN organizations o ON o.id = m.org_id WHERE m.user_id = ? "
                  "ORDER BY o.created_at, o.name",
                  {user_id});
    if (!rows) return std::unexpected(rows.error());
    std::vector<OrgRecord> out;
    for (const auto& r : *rows) {
        out.push_back({r.str("id"), r.str("name"), r.str("slug"), r.str("role"), r.i64("members"),
                       r.str("parent_org_id")});
    }
    return out;
}

Result<void> UsersRepo::set_active_org(const std::string& user_id, const std::string& org_id) {
    auto r = db_.exec("UPDATE users SET active_org_id = ? WHERE id = ?", {org_id, user_id});
    if (!r) return std::unexpected(r.error());
    return {};
}

Result<void> UsersRepo::set_totp(const std::string& user_id, const std::string& sealed,
                                 bool enabled) {
    auto r = db_.exec("UPDATE users SET totp_secret = ?, totp_enabled = ? WHERE id = ?",
                      {sealed.empty() ? Value(nullptr) : Value(sealed),
                       static_cast<std::int64_t>(enabled), user_id});
    if (!r) return std::unexpected(r.error());
    return {};
}

Result<std::vector<UserRecord>> UsersRepo::list() {
    auto rows = db_.query("SELECT * FROM users ORDER BY created_at, username");
    if (!rows) return std::unexpected(rows.error());
    std::vector<UserRecord> out;
    for (const auto& r : *rows)
        out.push_back(to_user(r));
    return out;
}

} // namespace orvex::store
