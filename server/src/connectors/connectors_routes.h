#pragma once
// The connector catalogue the canvas offers when the user chooses sources and sinks.
#include "http/router.h"

namespace orvex {

void add_connectors_routes(http::Router& router);

} // namespace orvex
