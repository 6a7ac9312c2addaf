// Sign-in, first-run registration, token refresh, second factor and organisation switch.
#include <algorithm>
#include <cctype>

#include <spdlog/spdlog.h>

#include "auth/password.h"
#include "auth/totp.h"
#include "app/app.h"
#include "util/json_body.h"
#include "util/time.h"

namespace orvex {
namespace {

using http::Access;
using http::Request;
using http::Response;

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

Response too_many(int retry_after) {
    return Response::json(429, {{"error", "Too many failed attempts; try again later"},
                                {"retryAfterSeconds", retry_after}})
        .with_header("Retry-After", std::to_string(retry_after));
}

Response from_auth(const std::expected<nlohmann::json, auth::AuthError>& r) {
    if (!r) return Response::error(r.error().status, r.error().message);
    return Response::json(200, *r);
}

Response users_exist(App& app) {
    auto n = app.users.count();
    if (!n) return Response::error(500, "Could not read accounts");
    return Response::json(200, {{"exists", *n > 0}});
}

Response register_account(App& app, const Request& req) {
    auto body = parse_json_object(req.body);
    if (!body) return Response::error(400, body.error());
    const auto username = trimmed(str_member(*body, "username"));
    const auto password = str_member(*body, "password");
    auto org_name = trimmed(str_member(*body, "organizationName"));
    if (username.empty() || username.size() > 64) {
        return Response::error(400, "Username must be 1 to 64 characters");
    }
    if (password.size() < 8) return Response::error(400, "Password must be at least 8 characters");
    if (org_name.size() > 100) return Response::error(400, "Organisation name is too long");
    if (org_name.empty()) org_name = "Default workspace";
    // Only the first account registers itself; later accounts are made by an administrator.
    if (auto n = app.users.count(); n && *n > 0) {
        return Response::error(409, "An administrator already exists; ask them for an account");
    }
    auto hash = auth::hash_password(password);
    if (!hash) return Response::error(500, hash.error());
    auto created = app.users.create_first_admin({username, *hash, {"ADMIN"}, org_name});
    if (!created) return Response::error(500, "Could not create the account");
    if (!*created) {
        return Response::error(409, "An administrator already exists; ask them for an account");
    }
    spdlog::info("first administrator \"{}\" registered", username);
    return from_auth(app.sessions.issue(**created));
}

Response login(App& app, const Request& req) {
    auto body = parse_json_object(req.body);
    if (!body) return Response::error(400, body.error());
    const auto username = trimmed(str_member(*body, "username"));
    const auto password = str_member(*body, "password");
    if (username.empty() || password.empty()) {
        return Response::error(400, "Username and password are required");
    }
    const auto key = "login:" + lower(username);
    const auto now = auth::Throttle::Clock::now();
    if (auto wait = app.throttle.retry_after(key, now)) return too_many(*wait);
    auto user = app.users.find_by_username(username);
    if (!user) return Response::error(500, "Could not read accounts");
    if (!*user || !auth::verify_password((*user)->password_hash, password)) {
        app.throttle.record_failure(key, now);
        return Response::error(401, "Invalid username or password");
    }
    app.throttle.record_success(key);
    if ((*user)->totp_enabled) {
        return Response::json(200, {{"requires2FA", true},
                                    {"partialToken", app.sessions.partial_token(**user)},
                                    {"userId", (*user)->id},
                                    {"username", (*user)->username}});
    }
    return from_auth(app.sessions.issue(**user));
}

Response validate_2fa(App& app, const Request& req) {
    auto body = parse_json_object(req.body);
    if (!body) return Response::error(400, body.error());
    auto user_id = app.sessions.verify_partial(str_member(*body, "partialToken"));
    if (!user_id) return Response::error(401, "Second-factor session is invalid or expired");
    const auto key = "2fa:" + *user_id;
    const auto now = auth::Throttle::Clock::now();
    if (auto wait = app.throttle.retry_after(key, now)) return too_many(*wait);
    auto user = app.users.find_by_id(*user_id);
    if (!user || !*user || !(*user)->totp_enabled) {
        return Response::error(401, "Second factor is not enabled for this account");
    }
    auto secret = app.keys.open((*user)->totp_secret_sealed);
    if (!secret || !auth::totp_verify(*secret, str_member(*body, "code"), now_seconds())) {
        app.throttle.record_failure(key, now);
        return Response::error(401, "Invalid code");
    }
    app.throttle.record_success(key);
    return from_auth(app.sessions.issue(**user));
}

Response refresh(App& app, const Request& req) {
    auto body = parse_json_object(req.body);
    if (!body) return Response::error(400, body.error());
    const auto token = str_member(*body, "refreshToken");
    if (token.empty()) return Response::error(400, "refreshToken is required");
    return from_auth(app.sessions.refresh(token));
}

Response switch_org(App& app, const Request& req) {
    auto body = parse_json_object(req.body);
    if (!body) return Response::error(400, body.error());
    const auto org_id = str_member(*body, "orgId");
    auto user = app.users.find_by_id(req.user->id);
    if (!user || !*user) return Response::error(500, "Could not read the account");
    auto orgs = app.users.organizations_of(req.user->id);
    if (!orgs) return Response::error(500, "Could not read organisations");
    auto it = std::find_if(orgs->begin(), orgs->end(), [&](auto& o) { return o.id == org_id; });
    if (it == orgs->end()) return Response::error(403, "You are not a member of that organisation");
    if (auto set = app.users.set_active_org(req.user->id, org_id); !set) {
        return Response::error(500, "Could not switch organisation");
    }
    (*user)->active_org_id = org_id;
    auto members = app.sessions.user_members(**user);
    if (!members) return Response::error(500, members.error());
    (*members)["accessToken"] = app.sessions.access_token(**user, org_id);
    return Response::json(200, *members);
}

Response organizations(App& app, const Request& req) {
    auto orgs = app.users.organizations_of(req.user->id);
    if (!orgs) return Response::error(500, "Could not read organisations");
    auto list = nlohmann::json::array();
    for (const auto& o : *orgs) list.push_back(o.to_json());
    return Response::json(200, {{"organizations", list}});
}

}  // namespace

void add_auth_routes(App& app) {
    auto& r = app.router;
    r.add("GET", "/api/auth/users-exist", Access::Public, [&app](Request&) { return users_exist(app); });
    r.add("POST", "/api/auth/register", Access::Public,
          [&app](Request& q) { return register_account(app, q); });
    r.add("POST", "/api/auth/login", Access::Public, [&app](Request& q) { return login(app, q); });
    r.add("POST", "/api/auth/2fa/validate", Access::Public,
          [&app](Request& q) { return validate_2fa(app, q); });
    r.add("POST", "/api/auth/refresh", Access::Public, [&app](Request& q) { return refresh(app, q); });
    r.add("POST", "/api/auth/switch-org", Access::User,
          [&app](Request& q) { return switch_org(app, q); });
    r.add("GET", "/api/auth/organizations", Access::User,
          [&app](Request& q) { return organizations(app, q); });
}

}  // namespace orvex
