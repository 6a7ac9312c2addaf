#pragma once
// What keeps other web pages and rebound host names away from a loopback server.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvex::http {

inline constexpr std::string_view kDesktopOrigin = "desktop://localhost";

// An error text when Host is not "127.0.0.1:PORT" or "localhost:PORT".
std::optional<std::string> check_host(std::string_view host, std::uint16_t port);

// An error text when Origin is present and neither our own address nor the desktop shell.
std::optional<std::string> check_origin(std::string_view origin, std::uint16_t port);

// Headers that let the desktop shell's own scheme call us; empty for any other origin.
std::vector<std::pair<std::string, std::string>> cors_headers(std::string_view origin);

} // namespace orvex::http
