#include "config/capability.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "core/url.h"

namespace orvex::config {
namespace {

using Names = std::string_view;

// is_allowed compares these as whole strings, so each entry must equal a command name exactly,
// facility prefix included.
constexpr std::array<Names, 8> path_defaults{
    "plugin:path|resolve_directory", "plugin:path|resolve",
    "plugin:path|normalize",         "plugin:path|join",
    "plugin:path|dirname",           "plugin:path|basename",
    "plugin:path|extname",           "plugin:path|is_absolute"};

constexpr std::array<Names, 4> event_defaults{"plugin:event|listen", "plugin:event|unlisten",
                                              "plugin:event|emit", "plugin:event|emit_to"};

// Reading window state only: nothing here moves, resizes or retitles a window.
constexpr std::array<Names, 28> window_defaults{"plugin:window|get_all_windows",
                                                "plugin:window|scale_factor",
                                                "plugin:window|inner_position",
                                                "plugin:window|outer_position",
                                                "plugin:window|inner_size",
                                                "plugin:window|outer_size",
                                                "plugin:window|current_monitor",
                                                "plugin:window|primary_monitor",
                                                "plugin:window|available_monitors",
                                                "plugin:window|monitor_from_point",
                                                "plugin:window|cursor_position",
                                                "plugin:window|title",
                                                "plugin:window|theme",
                                                "plugin:window|activity_name",
                                                "plugin:window|scene_identifier",
                                                "plugin:window|is_fullscreen",
                                                "plugin:window|is_minimized",
                                                "plugin:window|is_maximized",
                                                "plugin:window|is_focused",
                                                "plugin:window|is_decorated",
                                                "plugin:window|is_resizable",
                                                "plugin:window|is_maximizable",
                                                "plugin:window|is_minimizable",
                                                "plugin:window|is_closable",
                                                "plugin:window|is_visible",
                                                "plugin:window|is_enabled",
                                                "plugin:window|is_always_on_top",
                                                "plugin:window|internal_toggle_maximize"};

constexpr std::array<Names, 4> webview_defaults{
    "plugin:webview|get_all_webviews", "plugin:webview|webview_position",
    "plugin:webview|webview_size", "plugin:webview|internal_toggle_devtools"};

constexpr std::array<Names, 8> app_defaults{
    "plugin:app|version",           "plugin:app|name",
    "plugin:app|identifier",        "plugin:app|bundle_type",
    "plugin:app|framework_version", "plugin:app|register_listener",
    "plugin:app|remove_listener",   "plugin:app|supports_multiple_windows"};

constexpr std::array<Names, 5> image_defaults{"plugin:image|new", "plugin:image|from_bytes",
                                              "plugin:image|from_path", "plugin:image|rgba",
                                              "plugin:image|size"};

constexpr std::array<Names, 1> resources_defaults{"plugin:resources|close"};

constexpr std::array<Names, 20> menu_defaults{"plugin:menu|new",
                                              "plugin:menu|append",
                                              "plugin:menu|prepend",
                                              "plugin:menu|insert",
                                              "plugin:menu|remove",
                                              "plugin:menu|remove_at",
                                              "plugin:menu|items",
                                              "plugin:menu|get",
                                              "plugin:menu|popup",
                                              "plugin:menu|create_default",
                                              "plugin:menu|set_as_app_menu",
                                              "plugin:menu|set_as_window_menu",
                                              "plugin:menu|text",
                                              "plugin:menu|set_text",
                                              "plugin:menu|is_enabled",
                                              "plugin:menu|set_enabled",
                                              "plugin:menu|set_accelerator",
                                              "plugin:menu|is_checked",
                                              "plugin:menu|set_checked",
                                              "plugin:menu|set_icon"};

constexpr std::array<Names, 11> tray_defaults{"plugin:tray|new",
                                              "plugin:tray|get_by_id",
                                              "plugin:tray|remove_by_id",
                                              "plugin:tray|set_icon",
                                              "plugin:tray|set_menu",
                                              "plugin:tray|set_tooltip",
                                              "plugin:tray|set_title",
                                              "plugin:tray|set_visible",
                                              "plugin:tray|set_temp_dir_path",
                                              "plugin:tray|set_icon_as_template",
                                              "plugin:tray|set_show_menu_on_left_click"};

constexpr std::array<Names, 5> dialog_defaults{"plugin:dialog|message", "plugin:dialog|ask",
                                               "plugin:dialog|confirm", "plugin:dialog|open",
                                               "plugin:dialog|save"};

constexpr std::array<Names, 16> notification_defaults{"plugin:notification|is_permission_granted",
                                                      "plugin:notification|request_permission",
                                                      "plugin:notification|permission_state",
                                                      "plugin:notification|check_permissions",
                                                      "plugin:notification|notify",
                                                      "plugin:notification|show",
                                                      "plugin:notification|batch",
                                                      "plugin:notification|cancel",
                                                      "plugin:notification|get_pending",
                                                      "plugin:notification|get_active",
                                                      "plugin:notification|remove_active",
                                                      "plugin:notification|list_channels",
                                                      "plugin:notification|create_channel",
                                                      "plugin:notification|delete_channel",
                                                      "plugin:notification|register_action_types",
                                                      "plugin:notification|register_listener"};

constexpr std::array<Names, 2> opener_defaults{"plugin:opener|open_url",
                                               "plugin:opener|reveal_item_in_dir"};
constexpr std::array<Names, 1> shell_open{"plugin:shell|open"};
constexpr std::array<Names, 4> updater_defaults{"plugin:updater|check", "plugin:updater|download",
                                                "plugin:updater|install",
                                                "plugin:updater|download_and_install"};

// The application's own permission manifest. orvex_update_guard_status is deliberately absent.
constexpr std::array<Names, 1> allow_open_url{"orvex_open_url"};
constexpr std::array<Names, 2> allow_update{"orvex_check_update", "orvex_install_update"};
constexpr std::array<Names, 1> allow_save_file{"orvex_save_file"};

// is_allowed searches every list for the command and never reads the identifiers, so which
// permission holds a command does not change the outcome.
constexpr std::array<Permission, 17> granted{{
    {"core:path:default", path_defaults},
    {"core:event:default", event_defaults},
    {"core:window:default", window_defaults},
    {"core:webview:default", webview_defaults},
    {"core:app:default", app_defaults},
    {"core:image:default", image_defaults},
    {"core:resources:default", resources_defaults},
    {"core:menu:default", menu_defaults},
    {"core:tray:default", tray_defaults},
    {"dialog:default", dialog_defaults},
    {"notification:default", notification_defaults},
    {"opener:default", opener_defaults},
    {"shell:allow-open", shell_open},
    {"updater:default", updater_defaults},
    {"allow-orvex-open-url", allow_open_url},
    {"allow-orvex-update", allow_update},
    {"allow-save-file", allow_save_file},
}};

// Window label patterns for glob_match; "main" has no "*", so only a window labelled exactly
// "main" passes.
constexpr std::array<Names, 1> windows{"main"};
// Host names only: the port comes from the server URL at each check, so either name is accepted
// whichever one the server URL itself uses.
constexpr std::array<Names, 2> server_hosts{"127.0.0.1", "localhost"};
constexpr std::array<Names, 4> opener_urls{"mailto:*", "tel:*", "http://*", "https://*"};

constexpr std::string_view local_scheme = "desktop";
constexpr std::string_view local_host = "localhost";

// Scheme test: non-empty and made of lowercase letters, digits, "+", "-" and "."; an uppercase
// scheme such as "HTTP" is rejected rather than folded.
bool lower_alpha_num(std::string_view s) {
    return !s.empty() && std::ranges::all_of(s, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    });
}

std::string origin_text(const PageUrl& u) {
    return u.scheme + "://" + u.host + (u.port.empty() ? "" : ":" + u.port);
}

// Any port, even an explicit one, makes the page non-local.
bool is_local(const PageUrl& u) {
    return u.scheme == local_scheme && u.host == local_host && u.port.empty();
}

// The server is reached over plain http on its port, under any of the trusted loopback names.
bool is_server(const Capability& capability, const PageUrl& page, std::string_view server_url) {
    // Parsed on every call; an empty or unparsable server URL, or one with user info or without an
    // explicit port, trusts no page.
    const auto server = parse_page_url(server_url);
    if (!server || server->has_userinfo || server->port.empty()) return false;
    return page.scheme == "http" && page.port == server->port &&
           std::ranges::find(capability.server_hosts, page.host) != capability.server_hosts.end();
}

// Plain text comparison of the three parts; case and default ports are not normalised.
bool same_origin(const PageUrl& a, const PageUrl& b) {
    return a.scheme == b.scheme && a.host == b.host && a.port == b.port;
}

} // namespace

const Capability& default_capability() {
    static const Capability capability{"default", windows, true, server_hosts, granted};
    return capability;
}

std::span<const std::string_view> opener_scope() {
    return opener_urls;
}

std::optional<PageUrl> parse_page_url(std::string_view url) {
    const auto parts = split_url(url);
    // Needs an authority part and a well-formed scheme; the port may be empty, but when given it
    // holds digits only, and the host must be non-empty.
    if (!parts || !parts->has_authority || !lower_alpha_num(parts->scheme)) return std::nullopt;
    if (!std::ranges::all_of(parts->port, [](char ch) { return ch >= '0' && ch <= '9'; }))
        return std::nullopt;
    if (parts->host.empty()) return std::nullopt;
    PageUrl out;
    out.scheme = std::string(parts->scheme);
    out.host = std::string(parts->host);
    out.port = std::string(parts->port);
    out.has_userinfo = parts->has_userinfo;
    // Path and query are joined, and a leading "/" is forced, so an empty path becomes "/".
    out.path = std::string(parts->path) + std::string(parts->query);
    if (out.path.empty() || out.path.front() != '/') out.path.insert(0, "/");
    return out;
}

bool glob_match(std::string_view pattern, std::string_view text) {
    // Greedy match with one backtrack point: `star` is the last "*" seen and `mark` the text
    // position it started from. On a mismatch the star swallows one more character and matching
    // resumes just after it.
    std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++mark;
        } else {
            // Without an earlier "*" any mismatch is final; an empty pattern matches only empty
            // text.
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::optional<std::string> origin_of(std::string_view url) {
    const auto page = parse_page_url(url);
    // User info leaves the address without an origin, just as it makes a page untrusted in
    // is_trusted_page.
    if (!page || page->has_userinfo) return std::nullopt;
    return origin_text(*page);
}

bool is_trusted_page(const Capability& capability, std::string_view url,
                     std::string_view server_url) {
    const auto page = parse_page_url(url);
    if (!page || page->has_userinfo) return false;
    return is_local(*page) ? capability.local : is_server(capability, *page, server_url);
}

bool is_allowed(const Capability& capability, const CallSite& site, std::string_view command) {
    // The checks run in a fixed order and any failure refuses; the command lookup comes last.
    const bool window_ok = std::ranges::any_of(
        capability.windows, [&](auto w) { return glob_match(w, site.window_label); });
    if (!window_ok) return false;
    const auto frame = parse_page_url(site.frame_url);
    // The reported origin must equal the one rebuilt from the frame's address. An opaque origin
    // reports "null", which origin_text never produces, so sandboxed frames fail here.
    if (!frame || frame->has_userinfo || site.frame_origin != origin_text(*frame)) return false;
    // Only a subframe is compared with the top page; for the top frame top_url is not read.
    if (!site.top_frame) {
        const auto top = parse_page_url(site.top_url);
        if (!top || !same_origin(*frame, *top)) return false;
    }
    // Trust is judged on the frame's own address, not the top page's.
    if (!is_trusted_page(capability, site.frame_url, site.server_url)) return false;
    // Exact name match against every permission's list; no wildcard applies to commands.
    return std::ranges::any_of(capability.permissions, [&](const Permission& p) {
        return std::ranges::find(p.commands, command) != p.commands.end();
    });
}

std::string scheme_cors_origin(const Capability& capability, std::string_view page_url,
                               std::string_view server_url) {
    const auto page = parse_page_url(page_url);
    if (!page || page->has_userinfo || !is_server(capability, *page, server_url))
        return "desktop://localhost";
    return origin_text(*page);
}

bool opener_allows(std::string_view url) {
    // Any one pattern suffices; "mailto:*" admits every mailto address, even an empty one.
    return std::ranges::any_of(opener_scope(),
                               [&](auto pattern) { return glob_match(pattern, url); });
}

bool shell_open_allows(std::string_view path) {
    for (const std::string_view prefix : {"mailto:", "tel:", "http://", "https://"}) {
        if (!path.starts_with(prefix) || path.size() < prefix.size() + 2) continue;
        const auto c = static_cast<unsigned char>(path[prefix.size()]);
        if (std::isalnum(c) || c == '_') return true;
    }
    return false;
}

// Fixed wording; the command name is inserted as given, without quoting.
std::string refused_text(std::string_view command) {
    return "Command " + std::string(command) + " not allowed by ACL";
}

std::string not_found_text(std::string_view command) {
    return "Command " + std::string(command) + " not found";
}

} // namespace orvex::config
