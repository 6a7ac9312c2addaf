/*
 * Declares the account and organisation records and UsersRepo, a repository that holds a reference
 * to a Db and answers every query through Result, so a storage failure comes back in place of a
 * value. Lookups that can miss wrap an optional inside the Result, so callers check for an error
 * first and then for an absent record.
 */
#pragma once
// Accounts, organisations and memberships.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "store/db.h"

namespace orvex::store {

inline constexpr const char* kDefaultOrgId = "00000000-0000-0000-0000-000000000001";

struct UserRecord {
    std::string id;
    std::string username;
    std::string password_hash;
    std::vector<std::string> roles;
    std::string active_org_id;
    // Kept in its sealed form next to totp_enabled; set_totp writes both values in one call.
    std::string totp_secret_sealed;
    bool totp_enabled = false;
};

struct OrgRecord {
    std::string id;
    std::string name;
    std::string slug;
    std::string role; // the member's role in it
    std::int64_t member_count = 0;
    std::string parent_org_id;
    nlohmann::json to_json() const;
};

struct NewAccount {
    std::string username;
    std::string password_hash;
    std::vector<std::string> roles;
    std::string org_name;
};

class UsersRepo {
public:
    // Stores only a reference, so the Db must outlive the repository.
    explicit UsersRepo(Db& db) : db_(db) {}

    Result<std::int64_t> count();
    // Creates the administrator and its organisation only while no account exists.
    // Gives nullopt when an account already exists.
    Result<std::optional<UserRecord>> create_first_admin(const NewAccount& account);
    Result<std::optional<UserRecord>> find_by_username(const std::string& username);
    Result<std::optional<UserRecord>> find_by_id(const std::string& id);
    Result<std::vector<OrgRecord>> organizations_of(const std::string& user_id);
    Result<void> set_active_org(const std::string& user_id, const std::string& org_id);
    Result<void> set_totp(const std::string& user_id, const std::string& sealed, bool enabled);
    Result<std::vector<UserRecord>> list();

private:
    Db& db_;
};

} // namespace orvex::store
