#pragma once
// The settings document. Secrets are sealed at rest, read back as a mask, and a mask written
// back keeps the stored value.
#include "auth/keys.h"
#include "auth/users_repo.h"
#include "http/router.h"
#include "settings/settings_repo.h"

namespace orvex {

// users: the accounts an administrator sees listed beside the settings.
void add_settings_routes(http::Router& router, store::SettingsRepo& settings,
                         store::UsersRepo& users, const auth::Keys& keys);

} // namespace orvex
