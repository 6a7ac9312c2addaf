/*
 * Turns addresses into the canonical URLs the main window is sent to, and builds the scripts that
 * navigate it or show the start-up error page. normalize_url splits the text with split_url and
 * lowercases the scheme. For the special schemes it also lowercases the host, drops a default port
 * and ensures a leading '/'. navigation_script wraps the result in a location.replace call, and
 * navigate_window_to and render_startup_error hand scripts to a WindowOps.
 */
#include "core/window.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include <fmt/format.h>

#include "core/url.h"

namespace orvex {
namespace {

bool is_special(std::string_view scheme) {
    static constexpr std::array<std::string_view, 6> special = {"http", "https", "ws",
                                                                "wss",  "ftp",   "file"};
    return std::ranges::find(special, scheme) != special.end();
}

std::string_view default_port(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") return "80";
    if (scheme == "https" || scheme == "wss") return "443";
    if (scheme == "ftp") return "21";
    // file and the non-special schemes have no default, so their explicit port is never dropped.
    return "";
}

// Percent-encodes what may not stand in a serialised URL (and so can never close the
// script's string literal): controls, space, quotes, backslash, angle brackets, backtick.
std::string encode(std::string_view s) {
    std::string out;
    for (unsigned char c : s) {
        if (c <= 0x20 || c >= 0x7F || c == '"' || c == '\'' || c == '\\' || c == '<' || c == '>' ||
            c == '`')
            out += fmt::format("%{:02X}", c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::optional<std::string> normalize_authority(std::string_view scheme, const UrlParts& url) {
    if (url.host.empty() && scheme != "file") return std::nullopt;
    std::string_view port = url.port;
    if (!port.empty()) {
        unsigned value = 0;
        auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
        // Non-digits, trailing text and values above 65535 make the whole URL invalid.
        if (ec != std::errc{} || end != port.data() + port.size() || value > 65535)
            return std::nullopt;
        port = std::to_string(value) == default_port(scheme) ? std::string_view{} : port;
    }
    std::string out = url.has_userinfo ? encode(url.userinfo) + "@" : std::string();
    out += lower(encode(url.host));
    // Rewriting the port through stoul drops leading zeros: 08080 is written as 8080.
    if (!port.empty()) out += ":" + std::to_string(std::stoul(std::string(port)));
    return out;
}

} // namespace

std::optional<std::string> normalize_url(std::string_view text) {
    // Leading and trailing spaces and control characters are trimmed before splitting.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20)
        text.remove_suffix(1);
    const auto url = split_url(text);
    if (!url) return std::nullopt;
    const std::string scheme = lower(url->scheme);
    // Schemes outside the special list keep everything after the colon, only percent-encoded:
    // "Mailto:a b" becomes "mailto:a%20b".
    if (!is_special(scheme)) return scheme + ":" + encode(url->after_scheme);
    // A special scheme without "//" is refused.
    if (!url->has_authority) return std::nullopt;
    auto authority = normalize_authority(scheme, *url);
    if (!authority) return std::nullopt;
    std::string tail(url->rest);
    if (tail.empty() || tail.front() != '/') tail.insert(0, "/");
    return scheme + "://" + *authority + encode(tail);
}

std::optional<std::string> navigation_script(std::string_view address) {
    auto url = normalize_url(address);
    if (!url) return std::nullopt;
    // The URL sits in single quotes, and encode has already escaped any quote or backslash.
    // location.replace loads it without leaving the old page in the session history.
    return fmt::format("window.location.replace('{}')", *url);
}

std::string_view startup_error_script() {
    // The page's text is fixed by the platform, its orvex.jar advice included. Inside the template
    // text, each "\\\\" prints one backslash on the page.
    static constexpr std::string_view script =
        "document.body.innerHTML = `<div "
        "style=\"font-family:system-ui;color:#e5e7eb;background:#0f172a;"
        "padding:32px;line-height:1.6;height:100vh;\"><h1>Orvex Desktop &mdash; startup "
        "error</h1><p>The bundled "
        "Orvex server didn't respond. Orvex will keep trying to revive it automatically; you can "
        "also click the "
        "tray icon to force a retry.</p><p>Check the application log:</p><ul><li>macOS: "
        "~/Library/Logs/Orvex "
        "Desktop/</li><li>Windows: %APPDATA%\\\\Orvex Desktop\\\\logs\\\\</li><li>Linux: "
        "~/.local/share/Orvex "
        "Desktop/logs/</li></ul><p>You can also try launching <code>orvex.jar</code> directly with "
        "<code>java -jar orvex.jar --headless</code> to see the error on stdout.</p></div>`";
    return script;
}

void navigate_window_to(WindowOps& window, std::string_view address) {
    // Without a window nothing is done, and an address that does not normalise sends no script.
    if (!window.exists()) return;
    if (auto script = navigation_script(address)) window.eval(std::move(*script));
}

void render_startup_error(WindowOps& window) {
    if (!window.exists()) return;
    window.eval(std::string(startup_error_script()));
}

} // namespace orvex
