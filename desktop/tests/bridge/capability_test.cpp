#include "config/capability.h"

#include <optional>

#include <gtest/gtest.h>

namespace {

using orvex::config::CallSite;

constexpr std::string_view server = "http://127.0.0.1:9090";

// A call as the relay reports it: the frame's effective origin is its address's unless given.
bool allowed(std::string_view window, std::string_view url, std::string_view command,
             bool top = true, std::string_view top_url = {}, std::string_view server_url = server,
             std::optional<std::string_view> origin = std::nullopt) {
    const std::string own = orvex::config::origin_of(url).value_or("null");
    return orvex::config::is_allowed(orvex::config::default_capability(),
                                     CallSite{window, url, top, top_url.empty() ? url : top_url,
                                              server_url, origin.value_or(own)},
                                     command);
}

TEST(Capability, OriginsWindowsAndCommands) {
    const struct {
        std::string_view window, url, command;
        bool allowed;
    } cases[] = {
        // the console from the server the shell launched, under either loopback name, any path
        {"main", "http://127.0.0.1:9090/", "orvex_save_file", true},
        {"main", "http://127.0.0.1:9090/pipelines/list?x=1", "orvex_check_update", true},
        {"main", "http://localhost:9090/", "orvex_install_update", true},
        // another loopback port is another program, the console's dev server included
        {"main", "http://127.0.0.1:41234/pipelines/list?x=1", "orvex_check_update", false},
        {"main", "http://localhost:5173/", "orvex_install_update", false},
        {"main", "http://127.0.0.1:90/", "plugin:app|version", false},
        {"main", "http://127.0.0.1:19090/", "plugin:app|version", false},
        {"main", "http://127.0.0.1:9090/", "orvex_open_url", true},
        {"main", "http://127.0.0.1:9090/", "orvex_update_guard_status", false},
        {"main", "http://127.0.0.1:9090/", "orvex_Save_File", false},
        {"main", "http://127.0.0.1:9090/", "orvex_unknown", false},
        // pages of the shell's own scheme
        {"main", "desktop://localhost/", "orvex_save_file", true},
        {"main", "desktop://localhost/index.html", "plugin:event|listen", true},
        {"main", "desktop://localhost/", "orvex_update_guard_status", false},
        {"main", "desktop://other/", "orvex_save_file", false},
        {"main", "desktop://localhost:9090/", "orvex_save_file", false},
        // facilities: window state is read-only
        {"main", "http://127.0.0.1:9090/", "plugin:window|inner_size", true},
        {"main", "http://127.0.0.1:9090/", "plugin:window|set_title", false},
        {"main", "http://127.0.0.1:9090/", "plugin:window|set_size", false},
        {"main", "http://127.0.0.1:9090/", "plugin:opener|open_url", true},
        {"main", "http://127.0.0.1:9090/", "plugin:shell|open", true},
        {"main", "http://127.0.0.1:9090/", "plugin:shell|execute", false},
        {"main", "http://127.0.0.1:9090/", "plugin:updater|download_and_install", true},
        {"main", "http://127.0.0.1:9090/", "plugin:fs|read_file", false},
        {"main", "http://127.0.0.1:9090/", "plugin:app|version", true},
        // other addresses can call nothing
        {"main", "https://127.0.0.1:9090/", "orvex_save_file", false},
        {"main", "http://127.0.0.2:9090/", "orvex_save_file", false},
        {"main", "http://example.com/", "plugin:app|version", false},
        {"main", "http://localhost/", "orvex_save_file", false},
        {"main", "http://localhost:9090@evil.example/", "orvex_save_file", false},
        {"main", "http://evil.example/?http://localhost:9090/", "orvex_save_file", false},
        {"main", "http://localhost:9090.evil.example/", "orvex_save_file", false},
        {"main", "file:///home/user/page.html", "orvex_save_file", false},
        {"main", "about:blank", "orvex_save_file", false},
        {"main", "data:text/html,x", "plugin:app|version", false},
        {"main", "blob:http://127.0.0.1:9090/uuid", "orvex_save_file", false},
        {"main", "", "orvex_save_file", false},
        // other windows can call nothing
        {"settings", "http://127.0.0.1:9090/", "orvex_save_file", false},
        {"", "desktop://localhost/", "plugin:app|version", false},
        {"Main", "http://127.0.0.1:9090/", "orvex_save_file", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(allowed(c.window, c.url, c.command), c.allowed)
            << c.window << " " << c.url << " " << c.command;
}

TEST(Capability, AFrameIsJudgedByItsOwnOriginAndNeverBorrowsItsParents) {
    const std::string_view top = "http://127.0.0.1:9090/pipelines";
    EXPECT_TRUE(allowed("main", "http://127.0.0.1:9090/frame.html", "orvex_save_file", false, top));
    EXPECT_FALSE(
        allowed("main", "http://127.0.0.1:9091/frame.html", "orvex_save_file", false, top));
    EXPECT_FALSE(
        allowed("main", "http://localhost:9090/frame.html", "orvex_save_file", false, top));
    EXPECT_FALSE(allowed("main", "https://example.com/", "plugin:app|version", false, top));
    EXPECT_FALSE(allowed("main", "about:srcdoc", "orvex_save_file", false, top));
    EXPECT_FALSE(allowed("main", "desktop://localhost/", "orvex_save_file", false, top));
    EXPECT_FALSE(allowed("main", "http://127.0.0.1:9090/", "orvex_save_file", false,
                         "https://example.com/"));
}

TEST(Capability, OnlyTheCurrentServersOriginIsTrusted) {
    const struct {
        std::string_view server_url, page;
        bool allowed;
    } cases[] = {
        // after a restart on another port the old port is no longer the server's
        {"http://127.0.0.1:41234", "http://127.0.0.1:41234/", true},
        {"http://127.0.0.1:41234", "http://localhost:41234/agents", true},
        {"http://127.0.0.1:41234", "http://127.0.0.1:9090/", false},
        {"http://127.0.0.1:41234/", "http://127.0.0.1:41234/", true},
        // no server yet (or none proved): only the shell's own pages
        {"", "http://127.0.0.1:9090/", false},
        {"", "desktop://localhost/", true},
        {"http://127.0.0.1", "http://127.0.0.1/", false},
        {"not a url", "http://127.0.0.1:9090/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(allowed("main", c.page, "orvex_save_file", true, {}, c.server_url), c.allowed)
            << c.server_url << " " << c.page;
}

TEST(Capability, AFrameWhoseEffectiveOriginIsNotItsAddressesIsRefused) {
    const std::string_view page = "http://127.0.0.1:9090/frame.html";
    const struct {
        std::string_view origin;
        bool top, allowed;
    } cases[] = {
        {"http://127.0.0.1:9090", true, true},
        {"http://127.0.0.1:9090", false, true},
        // a sandboxed frame on the server's own address has an opaque origin
        {"null", false, false},
        {"null", true, false},
        {"", true, false},
        {"http://localhost:9090", true, false},
        {"http://127.0.0.1:9090/", true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(allowed("main", page, "orvex_save_file", c.top, "http://127.0.0.1:9090/", server,
                          c.origin),
                  c.allowed)
            << c.origin << (c.top ? " top" : " frame");
    EXPECT_FALSE(
        allowed("main", "desktop://localhost/", "plugin:app|version", true, {}, server, "null"));
}

TEST(Capability, RefusalTexts) {
    EXPECT_EQ(orvex::config::refused_text("orvex_update_guard_status"),
              "Command orvex_update_guard_status not allowed by ACL");
    EXPECT_EQ(orvex::config::not_found_text("orvex_open_url"), "Command orvex_open_url not found");
}

TEST(Capability, SchemeNamesTheViewsOriginOnlyForTrustedPages) {
    const auto& cap = orvex::config::default_capability();
    const struct {
        std::string_view page, server_url, origin;
    } cases[] = {
        {"http://127.0.0.1:41234/pipelines", "http://127.0.0.1:41234", "http://127.0.0.1:41234"},
        {"http://localhost:9090/", server, "http://localhost:9090"},
        {"http://127.0.0.1:41234/pipelines", server, "desktop://localhost"},
        {"http://127.0.0.1:9090/", "", "desktop://localhost"},
        {"desktop://localhost/index.html", server, "desktop://localhost"},
        {"https://example.com/", server, "desktop://localhost"},
        {"http://localhost:9090@evil.example/", server, "desktop://localhost"},
        {"", server, "desktop://localhost"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(orvex::config::scheme_cors_origin(cap, c.page, c.server_url), c.origin)
            << c.page << " with " << c.server_url;
}

TEST(Glob, StarMatchesAnyRun) {
    using orvex::config::glob_match;
    EXPECT_TRUE(glob_match("http://localhost:*", "http://localhost:1/a/b"));
    EXPECT_TRUE(glob_match("*", ""));
    EXPECT_TRUE(glob_match("a*b*c", "aXXbYYc"));
    EXPECT_FALSE(glob_match("a*b*c", "aXXbYY"));
    EXPECT_FALSE(glob_match("main", "main2"));
    EXPECT_FALSE(glob_match("http://localhost:*", "http://localhost"));
}

TEST(Opener, ScopeAllowsWebMailAndPhoneAddressesOnly) {
    const struct {
        std::string_view url;
        bool opener, shell;
    } cases[] = {
        {"https://kestravane.com/docs", true, true},
        {"http://example.com", true, true},
        {"mailto:ops@example.com", true, true},
        {"tel:+4930123", true, false},
        {"tel:0301234", true, true},
        {"file:///etc/passwd", false, false},
        {"javascript:alert(1)", false, false},
        {"ftp://example.com", false, false},
        {"HTTPS://example.com", false, false},
        {"https://", true, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(orvex::config::opener_allows(c.url), c.opener) << c.url;
        EXPECT_EQ(orvex::config::shell_open_allows(c.url), c.shell) << c.url;
    }
}

} // namespace
