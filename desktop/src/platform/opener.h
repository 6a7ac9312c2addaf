// Hands addresses to the system's default handlers, within the opener's scope.
#pragma once

#include <expected>
#include <functional>
#include <string>
#include <string_view>

namespace orvex::platform {

// Opens `url` with the system's handler when config::opener_allows it, or says why not ("Not
// allowed to open url ...").
std::expected<void, std::string> open_url(std::string_view url);
std::expected<void, std::string> shell_open(std::string_view path);

// What actually launches; tests replace it so that nothing starts a browser.
using UriLauncher = std::function<std::expected<void, std::string>(const std::string& uri)>;
void set_uri_launcher(UriLauncher launcher);

} // namespace orvex::platform
