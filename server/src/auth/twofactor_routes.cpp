// Turning the second sign-in factor (authenticator tf codes) on and off for oneself.
#include "auth/auth_routes.h"
#include "auth/totp.h"
#include "http/answers.h"
#include "util/json_body.h"

namespace orvex {
namespace {

using http::Access;
using http::Request;
using http::Response;

using TwoFactor = AuthDeps;

// The signed-in account, or the answer when it cannot be read.
std::expected<store::UserRecord, Response> current(const TwoFactor& tf, const Request& req) {
    auto user = tf.users.find_by_id(req.user->id);
    if (!user)
        return std::unexpected(http::storage_failure("Could not read the account", user.error()));
    // A missing account row gets the same answer as a failed read.
    if (!*user) return std::unexpected(http::storage_failure("Could not read the account"));
    return **user;
}

Response status(const TwoFactor& tf, const Request& req) {
    auto user = current(tf, req);
    if (!user) return user.error();
    return Response::json(200, {{"totpEnabled", user->totp_enabled}});
}

Response setup(const TwoFactor& tf, const Request& req) {
    auto user = current(tf, req);
    if (!user) return user.error();
    // Once enabled, the secret cannot be replaced without disabling first.
    if (user->totp_enabled) return Response::error(409, "Two-factor sign-in is already enabled");
    const auto secret = auth::new_totp_secret();
    // The secret is stored sealed and not yet enabled. Calling setup again before verification
    // overwrites the pending secret.
    if (auto saved = tf.users.set_totp(user->id, tf.keys.seal(secret), false); !saved) {
        return http::storage_failure("Could not store the secret", saved.error());
    }
    // The plain secret appears only in this answer.
    return Response::json(
        200, {{"secret", secret}, {"provisioningUri", auth::totp_uri(secret, user->username)}});
}

Response verify_setup(const TwoFactor& tf, const Request& req) {
    auto body = http::read_json_object(req);
    if (!body) return body.error();
    auto user = current(tf, req);
    if (!user) return user.error();
    auto stored = tf.keys.open(user->totp_secret_sealed);
    // The client must send back the secret it was shown. If a later setup replaced it, or nothing
    // stored can be opened, the set-up is refused.
    if (!stored || *stored != str_member(*body, "secret")) {
        return Response::error(400, "Start the set-up again: the secret does not match");
    }
    if (auto refused = check_code(tf, user->id, *stored, str_member(*body, "code"), 400)) {
        return std::move(*refused);
    }
    // The already stored sealed value is kept; only the enabled flag changes.
    if (auto saved = tf.users.set_totp(user->id, user->totp_secret_sealed, true); !saved) {
        return http::storage_failure("Could not enable two-factor sign-in", saved.error());
    }
    return Response::json(200, {{"totpEnabled", true}});
}

Response disable(const TwoFactor& tf, const Request& req) {
    auto body = http::read_json_object(req);
    if (!body) return body.error();
    auto user = current(tf, req);
    if (!user) return user.error();
    if (!user->totp_enabled) return Response::error(400, "Two-factor sign-in is not enabled");
    auto stored = tf.keys.open(user->totp_secret_sealed);
    if (auto refused =
            check_code(tf, user->id, stored.value_or(""), str_member(*body, "code"), 400)) {
        return std::move(*refused);
    }
    // An empty sealed value makes `set_totp` write NULL, which clears the stored secret.
    if (auto saved = tf.users.set_totp(user->id, "", false); !saved) {
        return http::storage_failure("Could not disable two-factor sign-in", saved.error());
    }
    return Response::json(200, {{"totpEnabled", false}});
}

} // namespace

void add_twofactor_routes(http::Router& r, const AuthDeps& tf) {
    // Each lambda captures its own copy of the dependencies. All four routes require a signed-in
    // user.
    r.add("GET", "/api/auth/2fa/status", Access::User, [tf](Request& q) { return status(tf, q); });
    r.add("POST", "/api/auth/2fa/setup", Access::User, [tf](Request& q) { return setup(tf, q); });
    r.add("POST", "/api/auth/2fa/verify-setup", Access::User,
          [tf](Request& q) { return verify_setup(tf, q); });
    r.add("POST", "/api/auth/2fa/disable", Access::User,
          [tf](Request& q) { return disable(tf, q); });
}

} // namespace orvex
