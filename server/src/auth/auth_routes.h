#pragma once
#include <optional>
#include <string>
#include <string_view>

// Sign-in, first-run registration, token refresh, the second factor and organisation switch.
#include "auth/keys.h"
#include "auth/sessions.h"
#include "auth/throttle.h"
#include "auth/totp.h"
#include "auth/users_repo.h"
#include "http/router.h"

namespace orvex {

struct AuthDeps {
    store::UsersRepo& users;
    auth::Sessions& sessions;
    auth::Throttle& throttle;
    const auth::Keys& keys;
    auth::UsedCodeSteps& used_codes;
};

void add_auth_routes(http::Router& router, const AuthDeps& deps);

// Turning one's own second sign-in factor on and off.
void add_twofactor_routes(http::Router& router, const AuthDeps& deps);

// Checks a second-factor code of `user_id` against `secret`: throttled per account (429), and a
// code's time step is taken once. nullopt when accepted; else the answer, `refused_status` for a
// wrong or reused code.
std::optional<http::Response> check_code(const AuthDeps& deps, const std::string& user_id,
                                         std::string_view secret, std::string_view code,
                                         int refused_status);

} // namespace orvex
