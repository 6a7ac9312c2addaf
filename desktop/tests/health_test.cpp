/*
 * Tests wait_for_health against a fake server installation. It must poll until the server answers
 * as ready, log one success line, or give up at the deadline with one warning. start picks a free
 * port and spawns the sidecar from the fake install's resource and data directories. Its Started
 * holder kills that child when it goes out of scope, so no server outlives a test. http_get_status
 * must return no status for addresses it cannot fetch over plain HTTP.
 */
#include "runtime/health.h"

#include <gtest/gtest.h>

#include "core/port.h"
#include "runtime/launch.h"
#include "support/fake_server.h"
#include "support/log_capture.h"
#include "support/run_task.h"

using namespace std::chrono_literals;
using orvex::testing::FakeInstall;
using orvex::testing::run_task;

namespace {

// A move-only owner of a spawned server. The destructor kills the child if there is one; a
// moved-from or default holder has none.
struct Started {
    std::shared_ptr<orvex::platform::Child> child;
    std::string url;
    Started() = default;
    Started(std::shared_ptr<orvex::platform::Child> c, std::string u)
        : child(std::move(c)), url(std::move(u)) {}
    Started(Started&&) = default;
    Started& operator=(Started&&) = default;
    ~Started() {
        if (child) (void)child->kill();
    }
};

// A failed spawn records a test failure and still returns the URL, with a null child, so the
// health check fails rather than the test crashing.
Started start(const FakeInstall& install) {
    const auto port = orvex::sidecar::pick_free_port(0).value();
    orvex::sidecar::LaunchEnv env{
        [&] { return std::expected<std::filesystem::path, std::string>(install.resource_dir()); },
        [&] { return install.data_dir(); },
        {}};
    auto child = orvex::sidecar::spawn_sidecar(env, port);
    EXPECT_TRUE(child) << (child ? "" : child.error());
    return {child ? *child : nullptr, "http://127.0.0.1:" + std::to_string(port)};
}

} // namespace

// The fake server answers 503 for 1.5 s. Within the 30 s deadline this must end in success with
// exactly one "healthy" line and no warning.
TEST(WaitForHealth, WaitsThroughUnavailableAnswersUntilTheServerIsReady) {
    auto logs = orvex::testing::LogCapture::install();
    FakeInstall install(R"({"health":"503-for","seconds":1.5})");
    orvex::platform::Runtime rt;
    auto server = start(install);
    EXPECT_TRUE(run_task(rt, orvex::sidecar::wait_for_health(server.url, 30s, {500ms, 50ms})));
    EXPECT_EQ(logs.get()->matching("Orvex server healthy after").size(), 1u);
    EXPECT_TRUE(logs->matching("NOT healthy").empty());
}

// Each case must fail inside 1.5 s and log exactly one warning under the library's target. Without
// a mode, the port is taken as free and nothing is started on it.
TEST(WaitForHealth, GivesUpAtTheDeadline) {
    const struct {
        const char* name;
        const char* mode; // null: nothing listening
    } cases[] = {{"404 for ever", R"({"health":"404"})"},
                 {"accepts and never answers", R"({"health":"hang"})"},
                 {"nothing listening", nullptr}};
    orvex::platform::Runtime rt;
    for (const auto& c : cases) {
        auto logs = orvex::testing::LogCapture::install();
        FakeInstall install(c.mode ? c.mode : "{}");
        Started server;
        if (c.mode)
            server = start(install);
        else
            server.url =
                "http://127.0.0.1:" + std::to_string(orvex::sidecar::pick_free_port(0).value());
        EXPECT_FALSE(
            run_task(rt, orvex::sidecar::wait_for_health(server.url, 1500ms, {300ms, 50ms})))
            << c.name;
        const auto warnings = logs->matching("Orvex server NOT healthy after ");
        ASSERT_EQ(warnings.size(), 1u) << c.name;
        EXPECT_TRUE(warnings[0].starts_with("warning kestravane_orvex_desktop_lib: "))
            << warnings[0];
    }
}

// An empty string, text that is not a URL, https, and a URL with no host all give nullopt instead
// of an error.
TEST(HttpGetStatus, FailsQuietlyOnAddressesThatAreNotHttp) {
    orvex::platform::Runtime rt;
    for (const char* url : {"", "not a url", "https://127.0.0.1:1/", "http://:80/"})
        EXPECT_EQ(run_task(rt, orvex::sidecar::http_get_status(url, 200ms)), std::nullopt) << url;
}
