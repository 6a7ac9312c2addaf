// The capability "default": which windows and pages may call the shell, and which commands
// they may use. Framework facilities are named "plugin:<facility>|<command>", the
// application's own commands by their bare name. Everything not listed is refused.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvex::config {

struct Permission {
    std::string_view identifier;
    std::span<const std::string_view> commands;
};

struct Capability {
    std::string_view identifier;
    std::span<const std::string_view> windows; // window label patterns
    bool local = false;                        // pages of the shell's own scheme
    // Loopback host names under which the server the shell launched is trusted, on its port.
    std::span<const std::string_view> server_hosts;
    std::span<const Permission> permissions;
};

const Capability& default_capability();

// The URLs the opener may hand to the system ("mailto:*", "tel:*", "http://*", "https://*").
std::span<const std::string_view> opener_scope();

// Whether the opener may open `url` ("mailto:*", "tel:*", "http://*", "https://*").
bool opener_allows(std::string_view url);

// Whether the shell-open facility may open `path`: a web, mail or phone address with at least
// one word character after the scheme.
bool shell_open_allows(std::string_view path);

// A page address taken apart: scheme, host, port (may be empty), path (with the query).
struct PageUrl {
    std::string scheme, host, port, path;
    bool has_userinfo = false;
};
std::optional<PageUrl> parse_page_url(std::string_view url);

// Where a call comes from, as the page-side relay reports it and the view knows it.
struct CallSite {
    std::string_view window_label;
    std::string_view frame_url; // the calling frame's own address
    bool top_frame = false;
    std::string_view top_url;      // the address of the view's top-level page
    std::string_view server_url;   // the launched server's address; empty while there is none
    std::string_view frame_origin; // the frame's effective origin ("null" when opaque)
};

// `*` matches any run of characters (including none); everything else matches itself.
bool glob_match(std::string_view pattern, std::string_view text);

// "scheme://host[:port]" of an address that parses (no user info), none otherwise.
std::optional<std::string> origin_of(std::string_view url);

// Whether a page at `url` belongs to the shell: desktop://localhost when the capability admits
// its own scheme, or the server at `server_url` under one of the capability's loopback names.
bool is_trusted_page(const Capability& capability, std::string_view url,
                     std::string_view server_url);

// Whether the capability lets this call site use `command`. A frame inside the page is judged
// by its own address and must share the top page's origin: an iframe never borrows rights. A
// frame whose effective origin differs from its address's (a sandboxed frame is "null") is
// refused.
bool is_allowed(const Capability& capability, const CallSite& site, std::string_view command);

// The origin the shell's own scheme names in Access-Control-Allow-Origin for a view showing
// `page_url`: that page's origin when it is the server's, else the scheme's own origin.
std::string scheme_cors_origin(const Capability& capability, std::string_view page_url,
                               std::string_view server_url);

// "Command {name} not allowed by ACL" / "Command {name} not found".
std::string refused_text(std::string_view command);
std::string not_found_text(std::string_view command);

} // namespace orvex::config
