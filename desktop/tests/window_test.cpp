/*
 * Tests of the desktop window helpers. normalize_url serialises absolute URLs and refuses the
 * rest. navigate_window_to and render_startup_error are driven through a Recorder that logs every
 * WindowOps call instead of touching a real window. The last test pins down the fixed
 * startup-error script.
 */
#include "core/window.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

// Traced rules for http and https: scheme and host are lower-cased while path case is kept, and a
// default port is dropped. Leading zeros of the port are removed, an empty path becomes "/", and
// quote, space and backslash are percent-encoded. An empty host, a port out of range or containing
// letters, or a missing scheme gives nullopt.
TEST(NormalizeUrl, SerialisesAbsoluteUrlsAndRefusesTheRest) {
    const struct {
        const char* in;
        std::optional<std::string> out;
    } cases[] = {
        {"http://127.0.0.1:9090", "http://127.0.0.1:9090/"},
        {"http://127.0.0.1:9090/", "http://127.0.0.1:9090/"},
        {"HTTP://LocalHost:9090/Console?x=1#y", "http://localhost:9090/Console?x=1#y"},
        {"http://127.0.0.1:80/", "http://127.0.0.1/"},
        {"https://example.com:443", "https://example.com/"},
        {"http://127.0.0.1:09090", "http://127.0.0.1:9090/"},
        {"http://host/it's", "http://host/it%27s"},
        {"http://host/a b\\c", "http://host/a%20b%5Cc"},
        {"desktop://localhost", std::nullopt}, // not special: kept as written
        {"not a url", std::nullopt},
        {"", std::nullopt},
        {"http://", std::nullopt},
        {"http://host:99999/", std::nullopt},
        {"http://host:12ab/", std::nullopt},
        {"127.0.0.1:9090", std::nullopt},
    };
    for (const auto& c : cases) {
        // This row is checked apart from the table: a non-special scheme comes back exactly as
        // written, and the row's nullopt is never compared.
        if (std::string_view(c.in) == "desktop://localhost") {
            EXPECT_EQ(orvex::normalize_url(c.in), "desktop://localhost");
            continue;
        }
        EXPECT_EQ(orvex::normalize_url(c.in), c.out) << c.in;
    }
}

namespace {

// exists() answers from `present`. Every other operation appends its name, or the evaluated
// script, so a test can compare the whole call sequence.
struct Recorder : orvex::WindowOps {
    bool present = true;
    std::vector<std::string> calls;
    bool exists() override { return present; }
    void eval(std::string s) override { calls.push_back(s); }
    void show() override { calls.push_back("show"); }
    void unminimize() override { calls.push_back("unminimize"); }
    void focus() override { calls.push_back("focus"); }
};

} // namespace

// Only the valid address produces a call, an eval of location.replace with the normalised URL
// including its added slash. show, unminimize and focus are not called. Once the window is absent,
// neither navigation nor the startup error adds any call.
TEST(NavigateWindow, ReplacesTheLocationWithTheNormalisedUrl) {
    Recorder w;
    orvex::navigate_window_to(w, "http://127.0.0.1:9090");
    orvex::navigate_window_to(w, "no url");
    EXPECT_EQ(w.calls,
              std::vector<std::string>{"window.location.replace('http://127.0.0.1:9090/')"});
    w.present = false;
    orvex::navigate_window_to(w, "http://127.0.0.1:9091");
    orvex::render_startup_error(w);
    EXPECT_EQ(w.calls.size(), 1u);
}

// Exactly two backticks and no "${" make the markup a single JavaScript template literal with no
// interpolation. The doubled backslashes in the path check are how the literal carries single
// backslashes.
TEST(StartupError, IsTheFixedScript) {
    const auto script = orvex::startup_error_script();
    // One template literal: nothing in the text ends it early or is evaluated inside it.
    EXPECT_EQ(std::ranges::count(script, '`'), 2);
    EXPECT_EQ(script.find("${"), std::string_view::npos);
    EXPECT_TRUE(
        script.starts_with("document.body.innerHTML = `<div style=\"font-family:system-ui;"));
    EXPECT_NE(script.find("<h1>Orvex Desktop &mdash; startup error</h1>"), std::string_view::npos);
    EXPECT_NE(script.find(R"(%APPDATA%\\Orvex Desktop\\logs\\)"), std::string_view::npos);
    EXPECT_NE(script.find("Linux: ~/.local/share/Orvex Desktop/logs/"), std::string_view::npos);
    EXPECT_TRUE(script.ends_with("to see the error on stdout.</p></div>`"));
}
