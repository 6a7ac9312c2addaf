#include "platform/opener.h"

#include <mutex>

#include <gio/gio.h>

#include "config/capability.h"

namespace orvex::platform {
namespace {

std::expected<void, std::string> launch_default(const std::string& uri) {
    GError* error = nullptr;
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
    return launch(std::string(path));
}

void set_uri_launcher(UriLauncher l) {
    std::lock_guard lock(launcher_lock);
    launcher = l ? std::move(l) : UriLauncher(launch_default);
}

} // namespace orvex::platform
