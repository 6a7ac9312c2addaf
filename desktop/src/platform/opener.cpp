#include "platform/opener.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include <gio/gio.h>

#include "capability.h"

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

bool opener_allows(std::string_view url) {
    return std::ranges::any_of(config::opener_scope(), [&](auto pattern) { return config::glob_match(pattern, url); });
}

bool shell_open_allows(std::string_view path) {
    for (const std::string_view prefix : {"mailto:", "tel:", "http://", "https://"}) {
        if (!path.starts_with(prefix) || path.size() < prefix.size() + 2) continue;
        const auto c = static_cast<unsigned char>(path[prefix.size()]);
        if (std::isalnum(c) || c == '_') return true;
    }
    return false;
}

std::expected<void, std::string> open_url(std::string_view url) {
    if (!opener_allows(url)) return std::unexpected("Not allowed to open url " + std::string(url));
    return launch(std::string(url));
}

std::expected<void, std::string> shell_open(std::string_view path) {
    if (!shell_open_allows(path)) return std::unexpected("Not allowed to open path " + std::string(path));
    return launch(std::string(path));
}

void set_uri_launcher(UriLauncher l) {
    std::lock_guard lock(launcher_lock);
    launcher = l ? std::move(l) : UriLauncher(launch_default);
}

} // namespace orvex::platform
