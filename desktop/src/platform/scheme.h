// The `desktop://localhost` scheme: serves the embedded console to the web views of a context.
#pragma once

#include <string>
#include <string_view>

#include <webkit2/webkit2.h>

#include "bundle/table.h"

namespace orvex::bundle {

inline constexpr std::string_view scheme_name = "desktop";
inline constexpr std::string_view scheme_origin = "desktop://localhost";

// Registers the scheme (secure, CORS-enabled) on `context`, answering from `table`, which must
// outlive the context. Calling it again for the same context does nothing.
void register_scheme(WebKitWebContext* context, const Table& table = embedded_console());

} // namespace orvex::bundle
