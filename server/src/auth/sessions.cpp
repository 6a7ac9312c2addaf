/*
 * Issues and checks the tokens of one sign-in. `issue` makes a random refresh token, stores only
 * its SHA-256 hash under a family id, and returns it with a signed access token whose "sid" is
 * that family. `refresh` consumes the stored hash once and calls `issue` again with the same
 * family, so every token of one sign-in shares a family that `end_session` or `end_by_refresh`
 * deletes in one step. Access and partial tokens are signed with the same key but differ in "typ",
 * and each checker refuses the other kind. Roles and memberships are read from the users
 * repository on each call.
 */
#include "auth/sessions.h"

#include "auth/jwt.h"
#include "util/ids.h"
#include "util/time.h"

namespace orvex::auth {
namespace {

// Storage and other internal errors become a `failed` fault, which keeps them apart from the
// `unauthorized` refusals that `refresh` returns.
Fault server_error(const std::string& text) {
    return {Fault::Kind::failed, text};
}

} // namespace

std::string Sessions::access_token(const store::UserRecord& user, const std::string& org_id,
                                   const std::string& session) const {
    const auto now = now_seconds();
    // "exp" is "iat" plus the configured lifetime: with the default 900 s, a token signed at 1000
    // expires at 1900. The random "jti" makes two tokens signed in the same second differ.
    nlohmann::json claims{{"sub", user.id},
                          {"name", user.username},
                          {"roles", user.roles},
                          {"org", org_id},
                          {"typ", "access"},
                          {"iat", now},
                          {"exp", now + access_ttl_seconds_},
                          {"jti", random_token(12)}};
    // Without a session the token carries no "sid", and `session_of` then returns empty for it.
    if (!session.empty()) claims["sid"] = session;
    return jwt_sign(claims, keys_.signing_key());
}

std::string Sessions::session_of(std::string_view token) const {
    auto claims = jwt_verify(token, keys_.signing_key(), now_seconds());
    // An invalid, expired or non-access token gives the same empty answer as one without "sid", so
    // callers cannot tell these cases apart.
    if (!claims || claims->value("typ", "") != "access") return {};
    return claims->value("sid", "");
}

store::Result<void> Sessions::end_by_refresh(const std::string& refresh_token) {
    // Lookup is by hash because raw refresh tokens are never stored.
    auto rec = tokens_.find(sha256_hex(refresh_token));
    if (!rec) return std::unexpected(rec.error());
    // An unknown token is not an error: there is nothing to end.
    if (!*rec) return {};
    // Deletes every refresh token of the sign-in, including the one just used and any unused one.
    return tokens_.revoke_family((*rec)->family_id);
}

store::Result<void> Sessions::end_session(const std::string& session) {
    // A token that carried no "sid" ends nothing.
    if (session.empty()) return {};
    return tokens_.revoke_family(session);
}

std::expected<nlohmann::json, std::string> Sessions::user_members(const store::UserRecord& user) {
    auto orgs = users_.organizations_of(user.id);
    if (!orgs) return std::unexpected(orgs.error());
    nlohmann::json list = nlohmann::json::array();
    nlohmann::json active = nullptr;
    for (const auto& o : *orgs) {
        list.push_back(o.to_json());
        // The active org is the membership matching `active_org_id`.
        if (o.id == user.active_org_id) active = {{"id", o.id}, {"name", o.name}};
    }
    // If that org is unset or not among the memberships, the first membership is used instead,
    // which `organizations_of` orders by creation time and then name. With no memberships the
    // active org stays null.
    if (active.is_null() && !orgs->empty()) {
        active = {{"id", orgs->front().id}, {"name", orgs->front().name}};
    }
    return nlohmann::json{{"userId", user.id},
                          {"username", user.username},
                          {"roles", user.roles},
                          {"activeOrg", active},
                          {"organizations", list}};
}

Outcome<nlohmann::json> Sessions::issue(const store::UserRecord& user, std::string family) {
    auto members = user_members(user);
    if (!members) return std::unexpected(server_error(members.error()));
    // The active org id is empty when the user belongs to no organization.
    const std::string org_id =
        (*members)["activeOrg"].is_null() ? "" : (*members)["activeOrg"]["id"].get<std::string>();
    const std::string refresh = random_token(32);
    // A new sign-in gets a fresh family. `refresh` passes the old family, so the rotated token
    // stays in the same sign-in.
    if (family.empty()) family = new_uuid();
    // Only the hash is stored, with a 30-day expiry. The raw token leaves the server only in this
    // answer.
    auto stored = tokens_.insert(
        sha256_hex(refresh), {user.id, family, org_id, now_seconds() + kRefreshTtlSeconds, false});
    if (!stored) return std::unexpected(server_error(stored.error()));
    nlohmann::json out = *members;
    out["accessToken"] = access_token(user, org_id, family);
    out["refreshToken"] = refresh;
    out["tokenType"] = "Bearer";
    out["expiresIn"] = access_ttl_seconds_;
    out["user"] = {{"id", user.id},
                   {"username", user.username},
                   {"roles", user.roles},
                   {"activeOrg", (*members)["activeOrg"]},
                   {"organizations", (*members)["organizations"]}};
    return out;
}

Outcome<nlohmann::json> Sessions::refresh(const std::string& refresh_token) {
    const auto hash = sha256_hex(refresh_token);
    auto rec = tokens_.find(hash);
    if (!rec) return std::unexpected(server_error(rec.error()));
    // An unknown token and an expired one get the same refusal.
    if (!*rec || (*rec)->expires_at <= now_seconds()) {
        return std::unexpected(
            Fault{Fault::Kind::unauthorized, "Refresh token is invalid or expired"});
    }
    // `consume` is a single conditional update, so if two requests present the same token, only
    // one sees true.
    auto consumed = tokens_.consume(hash);
    if (!consumed) return std::unexpected(server_error(consumed.error()));
    // False means the token was already used. The whole family is deleted and the refusal is
    // returned whether or not that deletion succeeds, so the other holder's next refresh also
    // fails.
    if (!*consumed) {
        (void)tokens_.revoke_family((*rec)->family_id);
        return std::unexpected(
            Fault{Fault::Kind::unauthorized, "Refresh token was already used; sign in again"});
    }
    auto user = users_.find_by_id((*rec)->user_id);
    if (!user) return std::unexpected(server_error(user.error()));
    if (!*user)
        return std::unexpected(Fault{Fault::Kind::unauthorized, "Account no longer exists"});
    // The old row stays, marked used, until its family is revoked or it expires and an `insert`
    // prunes it.
    return issue(**user, (*rec)->family_id);
}

std::expected<http::AuthUser, std::string> Sessions::authenticate(std::string_view token) {
    auto claims = jwt_verify(token, keys_.signing_key(), now_seconds());
    if (!claims) return std::unexpected(claims.error());
    // Second-factor partial tokens are refused here even though their signature verifies.
    if (claims->value("typ", "") != "access") return std::unexpected("not an access token");
    // The user is looked up again, so a deleted account is refused while its access token is still
    // unexpired.
    auto user = users_.find_by_id(claims->value("sub", ""));
    if (!user) return std::unexpected("could not read the account");
    if (!*user) return std::unexpected("account no longer exists");
    // Roles come from the store, so a changed role applies at once.
    return http::AuthUser{(*user)->id, (*user)->username, (*user)->roles, claims->value("org", "")};
}

std::string Sessions::partial_token(const store::UserRecord& user) const {
    const auto now = now_seconds();
    // The partial token carries only the user id, with no roles or org, and lives 5 minutes.
    return jwt_sign({{"sub", user.id},
                     {"typ", "2fa"},
                     {"iat", now},
                     {"exp", now + kPartialTtlSeconds},
                     {"jti", random_token(12)}},
                    keys_.signing_key());
}

std::expected<std::string, std::string> Sessions::verify_partial(std::string_view token) const {
    auto claims = jwt_verify(token, keys_.signing_key(), now_seconds());
    if (!claims) return std::unexpected(claims.error());
    if (claims->value("typ", "") != "2fa") return std::unexpected("not a second-factor token");
    // The answer is the user id the partial token was issued for.
    return claims->value("sub", "");
}

} // namespace orvex::auth
