#pragma once
// Access tokens (JWT, 15 minutes unless the command line says otherwise), rotating refresh tokens
// and second-factor partial tokens.
#include <cstdint>
#include <expected>
#include <string>

#include <nlohmann/json.hpp>

#include "auth/keys.h"
#include "auth/tokens_repo.h"
#include "auth/users_repo.h"
#include "http/message.h"
#include "util/fault.h"

namespace orvex::auth {

inline constexpr std::int64_t kAccessTtlSeconds = 15 * 60;
inline constexpr std::int64_t kRefreshTtlSeconds = 30 * 24 * 3600;
inline constexpr std::int64_t kPartialTtlSeconds = 5 * 60;

class Sessions {
public:
    Sessions(store::UsersRepo& users, store::TokensRepo& tokens, const Keys& keys,
             std::int64_t access_ttl_seconds = kAccessTtlSeconds)
        : users_(users), tokens_(tokens), keys_(keys), access_ttl_seconds_(access_ttl_seconds) {}

    // The sign-in answer: tokens plus the user's members. family empty: a new sign-in.
    Outcome<nlohmann::json> issue(const store::UserRecord& user, std::string family = {});
    // Consumes the refresh token and answers with a new pair. A token used twice ends the
    // whole sign-in (someone else holds a copy). Refusals are `unauthorized`.
    Outcome<nlohmann::json> refresh(const std::string& refresh_token);
    std::expected<http::AuthUser, std::string> authenticate(std::string_view access_token);
    // `session` is the refresh family the token belongs to (its "sid"), so a sign-out can end it.
    std::string access_token(const store::UserRecord& user, const std::string& org_id,
                             const std::string& session = {}) const;
    // The refresh family of a valid access token; empty when it names none.
    std::string session_of(std::string_view access_token) const;
    // Ends the sign-in the refresh token belongs to: none of its family refreshes again.
    store::Result<void> end_by_refresh(const std::string& refresh_token);
    store::Result<void> end_session(const std::string& session);

    std::string partial_token(const store::UserRecord& user) const;
    std::expected<std::string, std::string> verify_partial(std::string_view token) const;

    // {userId, username, roles, activeOrg, organizations}
    std::expected<nlohmann::json, std::string> user_members(const store::UserRecord& user);

private:
    store::UsersRepo& users_;
    store::TokensRepo& tokens_;
    const Keys& keys_;
    std::int64_t access_ttl_seconds_;
};

} // namespace orvex::auth
