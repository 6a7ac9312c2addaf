/*
 * Compares the Host and Origin headers against the loopback address on the bound port, and gives
 * CORS headers only to the desktop shell's origin.
 */
#include "http/guard.h"

#include <fmt/format.h>

namespace orvex::http {

std::optional<std::string> check_host(std::string_view host, std::uint16_t port) {
    if (host == fmt::format("127.0.0.1:{}", port) || host == fmt::format("localhost:{}", port)) {
        return std::nullopt;
    }
    return "Host not allowed";
}

std::optional<std::string> check_origin(std::string_view origin, std::uint16_t port) {
    // An empty Origin, meaning the header was absent, passes.
    if (origin.empty() || origin == kDesktopOrigin ||
        origin == fmt::format("http://127.0.0.1:{}", port) ||
        origin == fmt::format("http://localhost:{}", port)) {
        return std::nullopt;
    }
    return "Cross-origin request refused";
}

std::vector<std::pair<std::string, std::string>> cors_headers(std::string_view origin) {
    // Any other origin gets no CORS headers, our own loopback origin included.
    if (origin != kDesktopOrigin) return {};
    return {
        {"Access-Control-Allow-Origin", std::string(kDesktopOrigin)},
        {"Access-Control-Allow-Methods", "GET, POST, PUT, DELETE, OPTIONS"},
        {"Access-Control-Allow-Headers", "Authorization, Content-Type"},
        {"Access-Control-Max-Age", "600"},
        {"Vary", "Origin"},
    };
}

} // namespace orvex::http
