/*
 * Builds the shell's configuration once, on first call, in a function-local static that C++
 * initialises thread-safely. Defaults come from the AppConfig member initialisers; only the
 * version, policy and updater fields are filled here.
 */
#include "config/app_config.h"

#include "build_settings.h"
#include "config/build_stamp.h"

namespace orvex::config {

namespace {
// The vendor's API domain and the QR-code image service are the two outside HTTPS sources.
constexpr std::string_view csp =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data: blob: https:; font-src 'self' data:; "
    "connect-src 'self' http://127.0.0.1:* http://localhost:* ws://127.0.0.1:* ws://localhost:* "
    "https://*.kestravane.com https://api.qrserver.com; "
    "object-src 'none'; base-uri 'self'; form-action 'self'; frame-ancestors 'none'; frame-src "
    "'none'; "
    "worker-src 'self' blob:; manifest-src 'self'";
} // namespace

const AppConfig& app_config() {
    static const AppConfig config = [] {
        AppConfig c;
        // The version comes from the separately linked stamp object, not from build_settings.h.
        c.identity.version = build::stamped_version();
        c.csp = csp;
        c.updater.endpoint = build::update_endpoint;
        c.updater.pubkey = build::update_pubkey;
        return c;
    }();
    return config;
}

} // namespace orvex::config
