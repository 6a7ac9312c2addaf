#pragma once
// The server's own update check and the staged release downloads.
#include <filesystem>

#include "http/router.h"

namespace orvex {

// staging_dir: where downloads are staged ("<data dir>/updates").
void add_updates_routes(http::Router& router, std::filesystem::path staging_dir);

} // namespace orvex
