#pragma once
// MCP plugins (install, configure, check, uninstall) and the credential playbooks that guide
// their set-up. Plugin settings are never answered or logged in clear.
#include "http/router.h"
#include "plugins/plugin_service.h"

namespace orvex {

void add_plugins_routes(http::Router& router, plugins::PluginService& plugin_service);

} // namespace orvex
