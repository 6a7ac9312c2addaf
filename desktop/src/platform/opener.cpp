/*
 * Checks each request against its configured scope (opener_allows for addresses, shell_open_allows
 * for paths), then passes the string to the current launcher. The launcher defaults to GIO's
 * default handler and can be swapped by tests under a mutex. Launch failures read "failed to open
 * {uri}: {message}".
 */
#include "platform/opener.h"

#include <mutex>

#include <gio/gio.h>

#include "config/capability.h"

namespace orvex::platform {
namespace {

std::expected<void, std::string> launch_default(const std::string& uri) {
    GError* error = nullptr;
#ifdef ORVEX_AUTOMATION
    // Test builds: end-to-end tests record what would have been opened with a program of theirs.
    if (const char* program = g_getenv("ORVEX_TEST_OPENER"); program && *program) {
        // Without G_SPAWN_SEARCH_PATH the program is not looked up in PATH; the spawn does not
        // wait, so success only means the program started.
        const gchar* argv[] = {program, uri.c_str(), nullptr};
        if (g_spawn_async(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_DEFAULT, nullptr,
                          nullptr, nullptr, &error))
            return {};
        std::string text = error ? error->message : "unknown error";
        // The GError is freed once its message is copied into the result.
        g_clear_error(&error);
        return std::unexpected("failed to open " + uri + ": " + text);
    }
#endif
    if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) return {};
    std::string text = error ? error->message : "unknown error";
    g_clear_error(&error);
    return std::unexpected("failed to open " + uri + ": " + text);
}

std::mutex launcher_lock;
UriLauncher launcher = launch_default;

std::expected<void, std::string> launch(const std::string& uri) {
    UriLauncher current;
    {
        std::lock_guard lock(launcher_lock);
        // A copy is taken so the launcher runs without the lock held.
        current = launcher;
    }
    return current(uri);
}

} // namespace

std::expected<void, std::string> open_url(std::string_view url) {
    if (!config::opener_allows(url))
        return std::unexpected("Not allowed to open url " + std::string(url));
    return launch(std::string(url));
}

std::expected<void, std::string> shell_open(std::string_view path) {
    if (!config::shell_open_allows(path))
        return std::unexpected("Not allowed to open path " + std::string(path));
    // Paths use the same launcher as addresses; only the scope check differs.
    return launch(std::string(path));
}

void set_uri_launcher(UriLauncher l) {
    std::lock_guard lock(launcher_lock);
    // An empty launcher restores launch_default, so launch never calls an empty function.
    launcher = l ? std::move(l) : UriLauncher(launch_default);
}

} // namespace orvex::platform
