#pragma once
// Sign-in, first-run registration, token refresh, the second factor and organisation switch.
#include "auth/keys.h"
#include "auth/sessions.h"
#include "auth/throttle.h"
#include "auth/users_repo.h"
#include "http/router.h"

namespace orvex {

struct AuthDeps {
    store::UsersRepo& users;
    auth::Sessions& sessions;
    auth::Throttle& throttle;
    const auth::Keys& keys;
};

void add_auth_routes(http::Router& router, const AuthDeps& deps);

// Turning one's own second sign-in factor on and off.
void add_twofactor_routes(http::Router& router, store::UsersRepo& users, const auth::Keys& keys);

}  // namespace orvex
