/*
 * Registers the sign-in routes and implements them over a shared AuthDeps: users, sessions, a
 * failure throttle, the data directory's keys and a record of used second-factor time steps. Login
 * checks the throttle, then the password, and then either issues tokens or, for accounts with a
 * second factor, hands back a partial token. validate_2fa exchanges that partial token for full
 * tokens once check_code accepts a code. Storage errors answer through storage_failure, and
 * session outcomes answer through fault_response.
 */
#include "auth/auth_routes.h"

#include <algorithm>
#include <cctype>

#include <spdlog/spdlog.h>

#include "auth/password.h"
#include "auth/totp.h"
#include "http/answers.h"
#include "util/json_body.h"
#include "util/time.h"

namespace orvex {
namespace {

using http::Access;
using http::Request;
using http::Response;

// Both register and login use this limit, so no name longer than any account could hold ever
// becomes a throttle key.
constexpr std::size_t kMaxUsername = 64;

// Lowercases byte by byte using ASCII rules. The cast to unsigned char keeps tolower defined for
// bytes above 127.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The wait is sent twice, in the body and as a Retry-After header, both in seconds.
Response too_many(int retry_after) {
    return Response::json(429, {{"error", "Too many failed attempts; try again later"},
                                {"retryAfterSeconds", retry_after}})
        .with_header("Retry-After", std::to_string(retry_after));
}

// Only the exact prefix "Bearer " with one space is taken; any other header gives an empty string.
std::string bearer(const Request& req) {
    const auto header = req.header("authorization");
    return header.starts_with("Bearer ") ? header.substr(7) : std::string{};
}

Response from_auth(const Outcome<nlohmann::json>& r) {
    if (!r) return http::fault_response(r.error());
    return Response::json(200, *r);
}

Response users_exist(const AuthDeps& deps) {
    auto n = deps.users.count();
    if (!n) return http::storage_failure("Could not read accounts", n.error());
    // exists becomes true once count is above zero.
    return Response::json(200, {{"exists", *n > 0}});
}

Response register_account(const AuthDeps& deps, const Request& req) {
    auto body = http::read_json_object(req);
    if (!body) return body.error();
    const auto username = trimmed(str_member(*body, "username"));
    const auto password = str_member(*body, "password");
    auto org_name = trimmed(str_member(*body, "organizationName"));
    // Both the username and password limits count bytes, not characters.
    if (username.empty() || username.size() > kMaxUsername) {
        return Response::error(400, "Username must be 1 to 64 characters");
    }
    if (password.size() < 8) return Response::error(400, "Password must be at least 8 characters");
    if (org_name.size() > 100) return Response::error(400, "Organisation name is too long");
    // An empty or all-space organisation name falls back to "Default workspace".
    if (org_name.empty()) org_name = "Default workspace";
    // Only the first account registers itself; later accounts are made by an administrator.
    if (auto n = deps.users.count(); n && *n > 0) {
        return Response::error(409, "An administrator already exists; ask them for an account");
    }
    auto hash = auth::hash_password(password);
    if (!hash) return http::storage_failure(hash.error());
    auto created = deps.users.create_first_admin({username, *hash, {"ADMIN"}, org_name});
    if (!created) return http::storage_failure("Could not create the account", created.error());
    if (!*created) {
        return Response::error(409, "An administrator already exists; ask them for an account");
    }
    spdlog::info("first administrator \"{}\" registered", username);
    return from_auth(deps.sessions.issue(**created));
}

Response login(const AuthDeps& deps, const Request& req) {
    auto body = http::read_json_object(req);
    if (!body) return body.error();
    const auto username = trimmed(str_member(*body, "username"));
    const auto password = str_member(*body, "password");
    if (username.empty() || password.empty()) {
        return Response::error(400, "Username and password are required");
    }
    // No account has a longer name; refused before it can become a throttle record.
    if (username.size() > kMaxUsername)
        return Response::error(400, "Username must be 1 to 64 characters");
    // The throttle key is per lowercased username, not per client, so "Bob" and "bob" share
    // "login:bob" and failures block that name from every client.
    const auto key = "login:" + lower(username);
    const auto now = auth::Throttle::Clock::now();
    // The throttle is checked before the account lookup, so a throttled name costs no password
    // hash check.
    if (auto wait = deps.throttle.retry_after(key, now)) return too_many(*wait);
    auto user = deps.users.find_by_username(username);
    if (!user) return http::storage_failure("Could not read accounts", user.error());
    // An unknown user and a wrong password take the same path and message, and both count as a
    // failure.
    if (!*user || !auth::verify_password((*user)->password_hash, password)) {
        deps.throttle.record_failure(key, now);
        return Response::error(401, "Invalid username or password");
    }
    // The password alone clears the login key even when a second factor is still due; code
    // attempts are throttled separately under "2fa:" keys.
    deps.throttle.record_success(key);
    // No tokens are issued yet: the partial token only stands for the password step and is
    // redeemed through validate_2fa.
    if ((*user)->totp_enabled) {
        return Response::json(200, {{"requires2FA", true},
                                    {"partialToken", deps.sessions.partial_token(**user)},
                                    {"userId", (*user)->id},
                                    {"username", (*user)->username}});
    }
    return from_auth(deps.sessions.issue(**user));
}

Response validate_2fa(const AuthDeps& deps, const Request& req) {
    auto body = http::read_json_object(req);
    if (!body) return body.error();
    auto user_id = deps.sessions.verify_partial(str_member(*body, "partialToken"));
    if (!user_id) return Response::error(401, "Second-factor session is invalid or expired");
    auto user = deps.users.find_by_id(*user_id);
    // A lookup error, a missing account and an account whose second factor is off all give the
    // same 401.
    if (!user || !*user || !(*user)->totp_enabled) {
        return Response::error(401, "Second factor is not enabled for this account");
    }
    // A secret that fails to open becomes an empty string, which check_code refuses as an invalid
    // code and counts against the throttle.
    auto secret = deps.keys.open((*user)->totp_secret_sealed);
    if (auto refused =
            check_code(deps, *user_id, secret.value_or(""), str_member(*body, "code"), 401)) {
        return std::move(*refused);
    }
    return from_auth(deps.sessions.issue(**user));
}

Response refresh(const AuthDeps& deps, const Request& req) {
    auto body = http::read_json_object(req);
    if (!body) return body.error();
    const auto token = str_member(*body, "refreshToken");
    if (token.empty()) return Response::error(400, "refreshToken is required");
    return from_auth(deps.sessions.refresh(token));
}

// Ends the sign-in named by the refresh token in the body, else the bearer token's. Unknown or
// already ended sign-ins answer the same, so the answer tells nothing about a token.
Response logout(const AuthDeps& deps, const Request& req) {
    // An empty body is allowed, so logout can work from the bearer header alone; a body that is
    // present must be a JSON object.
    nlohmann::json body = nlohmann::json::object();
    if (!req.body.empty()) {
        auto parsed = http::read_json_object(req);
        if (!parsed) return parsed.error();
        body = std::move(*parsed);
    }
    const auto refresh_token = str_member(body, "refreshToken");
    const auto session = deps.sessions.session_of(bearer(req));
    if (refresh_token.empty() && session.empty()) {
        return Response::error(400, "refreshToken or a valid bearer token is required");
    }
    if (!refresh_token.empty()) {
        if (auto ended = deps.sessions.end_by_refresh(refresh_token); !ended) {
            return http::storage_failure("Could not end the sign-in", ended.error());
        }
    }
    // end_session is called even when session is empty, which happens when only the refresh token
    // named the sign-in.
    if (auto ended = deps.sessions.end_session(session); !ended) {
        return http::storage_failure("Could not end the sign-in", ended.error());
    }
    return Response::no_content();
}

Response switch_org(const AuthDeps& deps, const Request& req) {
    auto body = http::read_json_object(req);
    if (!body) return body.error();
    const auto org_id = str_member(*body, "orgId");
    auto user = deps.users.find_by_id(req.user->id);
    if (!user) return http::storage_failure("Could not read the account", user.error());
    if (!*user) return http::storage_failure("Could not read the account");
    auto orgs = deps.users.organizations_of(req.user->id);
    if (!orgs) return http::storage_failure("Could not read organisations", orgs.error());
    // Membership is checked against the stored organisations, not the token's claims, so a user
    // who is not a member gets 403.
    auto it = std::find_if(orgs->begin(), orgs->end(), [&](auto& o) { return o.id == org_id; });
    if (it == orgs->end()) return Response::error(403, "You are not a member of that organisation");
    if (auto set = deps.users.set_active_org(req.user->id, org_id); !set) {
        return http::storage_failure("Could not switch organisation", set.error());
    }
    (*user)->active_org_id = org_id;
    auto members = deps.sessions.user_members(**user);
    if (!members) return http::storage_failure(members.error());
    (*members)["accessToken"] =
        deps.sessions.access_token(**user, org_id, deps.sessions.session_of(bearer(req)));
    return Response::json(200, *members);
}

Response organizations(const AuthDeps& deps, const Request& req) {
    auto orgs = deps.users.organizations_of(req.user->id);
    if (!orgs) return http::storage_failure("Could not read organisations", orgs.error());
    auto list = nlohmann::json::array();
    for (const auto& o : *orgs)
        list.push_back(o.to_json());
    return Response::json(200, {{"organizations", list}});
}

} // namespace

std::optional<Response> check_code(const AuthDeps& deps, const std::string& user_id,
                                   std::string_view secret, std::string_view code,
                                   int refused_status) {
    const auto key = "2fa:" + user_id;
    const auto now = auth::Throttle::Clock::now();
    if (auto wait = deps.throttle.retry_after(key, now)) return too_many(*wait);
    // An empty secret skips the code check entirely and takes the failure path.
    auto step = secret.empty() ? std::nullopt : auth::totp_step(secret, code, now_seconds());
    if (!step) {
        deps.throttle.record_failure(key, now);
        return Response::error(refused_status, "Invalid code");
    }
    // A code's time step can be claimed once per user, so resending an accepted code within its
    // window fails here, and that reuse also counts as a failure.
    if (!deps.used_codes.claim(user_id, *step)) {
        deps.throttle.record_failure(key, now);
        return Response::error(refused_status, "This code was already used; wait for the next one");
    }
    deps.throttle.record_success(key);
    return std::nullopt;
}

void add_auth_routes(http::Router& r, const AuthDeps& deps) {
    r.add("GET", "/api/auth/users-exist", Access::Public,
          [deps](Request&) { return users_exist(deps); });
    r.add("POST", "/api/auth/register", Access::Public,
          [deps](Request& q) { return register_account(deps, q); });
    r.add("POST", "/api/auth/login", Access::Public, [deps](Request& q) { return login(deps, q); });
    r.add("POST", "/api/auth/2fa/validate", Access::Public,
          [deps](Request& q) { return validate_2fa(deps, q); });
    r.add("POST", "/api/auth/refresh", Access::Public,
          [deps](Request& q) { return refresh(deps, q); });
    r.add("POST", "/api/auth/logout", Access::Public,
          [deps](Request& q) { return logout(deps, q); });
    r.add("POST", "/api/auth/switch-org", Access::User,
          [deps](Request& q) { return switch_org(deps, q); });
    r.add("GET", "/api/auth/organizations", Access::User,
          [deps](Request& q) { return organizations(deps, q); });
}

} // namespace orvex
