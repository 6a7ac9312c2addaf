// Turning the second sign-in factor (authenticator app codes) on and off for oneself.
#include "auth/totp.h"
#include "app/app.h"
#include "util/json_body.h"
#include "util/time.h"

namespace orvex {
namespace {

using http::Access;
using http::Request;
using http::Response;

std::optional<store::UserRecord> current(App& app, const Request& req) {
    auto user = app.users.find_by_id(req.user->id);
    if (!user || !*user) return std::nullopt;
    return **user;
}

Response status(App& app, const Request& req) {
    auto user = current(app, req);
    if (!user) return Response::error(500, "Could not read the account");
    return Response::json(200, {{"totpEnabled", user->totp_enabled}});
}

Response setup(App& app, const Request& req) {
    auto user = current(app, req);
    if (!user) return Response::error(500, "Could not read the account");
    if (user->totp_enabled) return Response::error(409, "Two-factor sign-in is already enabled");
    const auto secret = auth::new_totp_secret();
    if (!app.users.set_totp(user->id, app.keys.seal(secret), false)) {
        return Response::error(500, "Could not store the secret");
    }
    return Response::json(200, {{"secret", secret},
                                {"provisioningUri", auth::totp_uri(secret, user->username)}});
}

Response verify_setup(App& app, const Request& req) {
    auto body = parse_json_object(req.body);
    if (!body) return Response::error(400, body.error());
    auto user = current(app, req);
    if (!user) return Response::error(500, "Could not read the account");
    auto stored = app.keys.open(user->totp_secret_sealed);
    if (!stored || *stored != str_member(*body, "secret")) {
        return Response::error(400, "Start the set-up again: the secret does not match");
    }
    if (!auth::totp_verify(*stored, str_member(*body, "code"), now_seconds())) {
        return Response::error(400, "Invalid code");
    }
    if (!app.users.set_totp(user->id, user->totp_secret_sealed, true)) {
        return Response::error(500, "Could not enable two-factor sign-in");
    }
    return Response::json(200, {{"totpEnabled", true}});
}

Response disable(App& app, const Request& req) {
    auto body = parse_json_object(req.body);
    if (!body) return Response::error(400, body.error());
    auto user = current(app, req);
    if (!user) return Response::error(500, "Could not read the account");
    auto stored = app.keys.open(user->totp_secret_sealed);
    if (!user->totp_enabled || !stored ||
        !auth::totp_verify(*stored, str_member(*body, "code"), now_seconds())) {
        return Response::error(400, "Invalid code");
    }
    if (!app.users.set_totp(user->id, "", false)) {
        return Response::error(500, "Could not disable two-factor sign-in");
    }
    return Response::json(200, {{"totpEnabled", false}});
}

}  // namespace

void add_twofactor_routes(App& app) {
    auto& r = app.router;
    r.add("GET", "/api/auth/2fa/status", Access::User, [&app](Request& q) { return status(app, q); });
    r.add("POST", "/api/auth/2fa/setup", Access::User, [&app](Request& q) { return setup(app, q); });
    r.add("POST", "/api/auth/2fa/verify-setup", Access::User,
          [&app](Request& q) { return verify_setup(app, q); });
    r.add("POST", "/api/auth/2fa/disable", Access::User,
          [&app](Request& q) { return disable(app, q); });
}

}  // namespace orvex
