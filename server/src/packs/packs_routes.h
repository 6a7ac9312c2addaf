#pragma once
// Packs: the catalog, installing a pack's plugins, the workspace's active packs (a lens on the
// palette that never installs or removes anything) and the organisation's custom packs.
#include "http/router.h"
#include "packs/packs_repo.h"
#include "plugins/plugin_service.h"

namespace orvex {

void add_packs_routes(http::Router& router, store::PacksRepo& packs,
                      plugins::PluginService& plugin_service);

} // namespace orvex
