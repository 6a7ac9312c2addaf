/*
 * Tests the update commands the page calls. It covers outcome_json's tagged encoding,
 * orvex_update_guard_status read from a guard directory, and count_attempts_in_window's lenient
 * parsing. It also covers the one-run-at-a-time admission shared by orvex_check_update and
 * orvex_install_update, and how exceptions become errors. HTTP is injected as an HttpGet callback
 * in UpdateSettings, so a test decides when and how a manifest request returns. The command-table
 * tests go through add_update_commands on a one-thread Runtime and read each reply from a promise.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>

#include "core/bridge_message.h"
#include "test_support.h"
#include "update/command_bindings.h"
#include "update/commands.h"
#include "update/guard.h"

using namespace orvex::update;
using namespace orvex::update::testing;

TEST(UpdateCommands, SendTheOutcomeAsCompactTaggedJson) {
    // The output is compact, with kind first and fields in a fixed order. An embedded quote is
    // escaped, while the non-ASCII ellipsis is kept as is.
    EXPECT_EQ(outcome_json(NoUpdate{}), R"({"kind":"no_update"})");
    EXPECT_EQ(outcome_json(UpdateInstalled{"2.7.9", "2.8.0"}),
              R"({"kind":"update_installed","from":"2.7.9","to":"2.8.0"})");
    EXPECT_EQ(outcome_json(BlockedByGuard{"Version \"2.7.9\" is …"}),
              R"({"kind":"blocked_by_guard","message":"Version \"2.7.9\" is …"})");
}

// With no guard directory yet, the last installed version is null and no attempts are counted. The
// limits are 300 s and 3.
TEST(UpdateCommands, ReportAFreshInstallation) {
    TempDir tmp;
    UpdateSettings settings;
    settings.running_version = "2.7.9";
    settings.guard_dir = tmp.path() / "update-guard";
    auto status = orvex_update_guard_status(settings);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status,
              R"({"running_version":"2.7.9","last_installed_version":null,"attempts_in_window":0,)"
              R"("window_seconds":300,"max_attempts":3,"breaker_tripped":false})");
}

// The marker's surrounding whitespace is trimmed to "2.7.9". Three recorded attempts reach
// max_attempts 3, which trips the breaker.
TEST(UpdateCommands, ReportTheMarkerAndATrippedBreaker) {
    TempDir tmp;
    UpdateSettings settings;
    settings.running_version = "2.7.9";
    settings.guard_dir = tmp.path();
    write_file(tmp.path() / installed_version_file_name, " 2.7.9\n");
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(check_before_install(tmp.path(), "2.8.0", "2.7.9").has_value());
    EXPECT_EQ(
        *orvex_update_guard_status(settings),
        R"({"running_version":"2.7.9","last_installed_version":"2.7.9","attempts_in_window":3,)"
        R"("window_seconds":300,"max_attempts":3,"breaker_tripped":true})");
}

TEST(UpdateCommands, CountLenientlyWhatLiesInTheWindow) {
    // Times are in milliseconds and the window is 300000 ms. now-300000 sits on the edge and is
    // counted; now-300001 is not.
    const u128 now = 1'800'000'000'000;
    const std::string recent = u128_to_string(now - 1000), edge = u128_to_string(now - 300'000),
                      old = u128_to_string(now - 300'001);
    const struct {
        std::string text;
        std::size_t expected;
    } cases[] = {
        {R"({"attempts":[)" + recent + R"(,"x",)" + edge + R"(,-5,1.5,)" + old +
             R"(,18446744073709551616,null]})",
         2},
        {R"({"attempts":[)" + recent + "," + recent + "," + recent + R"(],"attempts":[]})",
         0}, // the last key wins
        {R"({"attempts":")" + recent + R"("})", 0},
        {"[" + recent + "]", 0},
        {"not json", 0},
        {"", 0},
    };
    // In the first case only recent and edge count. The string, negative, fractional, old,
    // beyond-64-bit and null entries are ignored. A non-array value, a top-level array, invalid
    // JSON and empty text all count 0.
    for (const auto& c : cases)
        EXPECT_EQ(count_attempts_in_window(c.text, now), c.expected) << c.text;
    // Near the epoch the cutoff saturates at 0.
    EXPECT_EQ(count_attempts_in_window(R"({"attempts":[0,5]})", 10), 2u);
}

namespace {

// One endpoint, an appimage bundle and the given HttpGet; the guard directory is set by each
// caller.
UpdateSettings settings_with(HttpGet http) {
    UpdateSettings settings;
    settings.endpoints = {"https://h/latest.json"};
    settings.running_version = "2.7.9";
    settings.bundle_kind = "appimage";
    settings.http = std::move(http);
    return settings;
}

} // namespace

// A run whose manifest request is held open: a second check or install meanwhile is refused
// (nothing queued, no second request); once the first ends, runs are admitted again.
TEST(UpdateCommands, RefuseASecondRunWhileOneRuns) {
    TempDir tmp;
    std::promise<void> asked, release;
    // asked signals that the first request has arrived. released is shared so the callback can
    // wait on it from the worker thread.
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> requests{0};
    UpdateSettings settings = settings_with([&](const HttpRequest&) {
        // Only the first request blocks. Later ones return at once, and requests counts every
        // call.
        if (requests++ == 0) {
            asked.set_value();
            released.wait();
        }
        // A 204 with an empty body yields no_update, as the first and last results below show.
        return std::expected<HttpResponse, std::string>(HttpResponse{204, ""});
    });
    settings.guard_dir = tmp.path();
    auto first = std::async(std::launch::async, [&] { return orvex_install_update(settings); });
    // Waiting on asked guarantees the first install is inside its request before the second calls
    // are made.
    asked.get_future().wait();
    EXPECT_EQ(orvex_check_update(settings),
              CommandResult(std::unexpected(std::string(update_in_progress_text))));
    EXPECT_EQ(orvex_install_update(settings),
              CommandResult(std::unexpected(std::string(update_in_progress_text))));
    EXPECT_TRUE(orvex_update_guard_status(settings).has_value()); // reading is not a run
    // Still 1: the refused calls never reached HTTP.
    EXPECT_EQ(requests.load(), 1);
    // Releasing lets the first run finish; after that a new check is admitted.
    release.set_value();
    EXPECT_EQ(first.get(), CommandResult(R"({"kind":"no_update"})"));
    EXPECT_EQ(orvex_check_update(settings), CommandResult(R"({"kind":"no_update"})"));
}

// An exception in the flow (it runs on a worker thread) becomes the call's error, and the run
// it was part of is over: the next one is admitted.
TEST(UpdateCommands, AnExceptionInTheFlowBecomesAnError) {
    TempDir tmp;
    const struct {
        std::function<void()> raise;
        std::string error;
    } cases[] = {
        {[] { throw std::bad_alloc(); }, "update failed: std::bad_alloc"},
        {[] { throw std::runtime_error("boom"); }, "update failed: boom"},
        {[] { throw 42; }, "update failed: an unknown error"},
    };
    // Both calls give the same error, and the second being run at all shows the first run was
    // released after its exception. bad_alloc and runtime_error give their what() text; a
    // non-exception gives the generic text.
    for (const auto& c : cases) {
        UpdateSettings settings =
            settings_with([&](const HttpRequest&) -> std::expected<HttpResponse, std::string> {
                c.raise();
                return HttpResponse{204, ""};
            });
        settings.guard_dir = tmp.path();
        EXPECT_EQ(orvex_install_update(settings), CommandResult(std::unexpected(c.error)));
        EXPECT_EQ(orvex_check_update(settings), CommandResult(std::unexpected(c.error)));
    }
}

// Through the command table on a real runtime: a body that throws on the blocking thread is
// answered as a rejection, once, and the runtime goes on answering.
TEST(UpdateCommands, AThrowingCommandBodyIsAnsweredAsARejection) {
    orvex::platform::Runtime runtime(1);
    orvex::platform::CommandTable table;
    UpdateCommandBodies bodies;
    // The bodies replace the real check, install and status logic, so only the table's wrapping is
    // under test.
    bodies.check = [](const UpdateSettings&) -> CommandResult { throw std::bad_alloc(); };
    bodies.install = [](const UpdateSettings&) -> CommandResult {
        throw std::runtime_error("disk gone");
    };
    bodies.status = [](const UpdateSettings&) -> CommandResult {
        return R"({"running_version":"2.7.9"})";
    };
    add_update_commands(table, UpdateSettings{}, runtime, bodies);
    const auto call = [&](const std::string& name) {
        // The promise lives in a shared_ptr so the reply callback can outlive this scope while
        // holding it; get() blocks until the answer arrives.
        auto answer = std::make_shared<std::promise<orvex::platform::CommandResult>>();
        auto answered = answer->get_future();
        table.at(name)(nlohmann::json::object(),
                       [answer](orvex::platform::CommandResult r) { answer->set_value(r); });
        return answered.get();
    };
    // Table-level failures use the prefix "update command failed:", unlike the flow's "update
    // failed:".
    EXPECT_EQ(call("orvex_check_update"), orvex::platform::CommandResult(std::unexpected(
                                              "update command failed: std::bad_alloc")));
    EXPECT_EQ(call("orvex_install_update"),
              orvex::platform::CommandResult(std::unexpected("update command failed: disk gone")));
    // The status body's JSON text is answered as a parsed JSON object.
    EXPECT_EQ(call("orvex_update_guard_status"),
              orvex::platform::CommandResult(nlohmann::json{{"running_version", "2.7.9"}}));
    runtime.stop();
}

// What the page receives: the documented key order survives the command table and the reply
// encoding (a sorted JSON object would put "from" before "kind", "attempts_in_window" first).
TEST(UpdateCommands, ThePageReceivesTheKeysInTheirDocumentedOrder) {
    TempDir tmp;
    orvex::platform::Runtime runtime(1);
    orvex::platform::CommandTable table;
    UpdateCommandBodies bodies;
    // status is left unset here, and its reply matches a fresh guard directory under tmp.
    bodies.check = [](const UpdateSettings&) -> CommandResult {
        return outcome_json(UpdateInstalled{"2.7.9", "2.8.0"});
    };
    bodies.install = [](const UpdateSettings&) -> CommandResult {
        return outcome_json(BlockedByGuard{"too many"});
    };
    UpdateSettings settings;
    settings.running_version = "2.7.9";
    settings.guard_dir = tmp.path();
    add_update_commands(table, settings, runtime, bodies);
    const auto page_text = [&](const std::string& name) {
        auto answer = std::make_shared<std::promise<std::string>>();
        auto answered = answer->get_future();
        table.at(name)(nlohmann::json::object(), [answer](orvex::platform::CommandResult r) {
            // encode_reply wraps the result as {"ok":true,"value":...}, and the value's keys must
            // keep the order the body wrote.
            answer->set_value(orvex::bridge::encode_reply(r));
        });
        return answered.get();
    };
    EXPECT_EQ(page_text("orvex_check_update"),
              R"({"ok":true,"value":{"kind":"update_installed","from":"2.7.9","to":"2.8.0"}})");
    EXPECT_EQ(page_text("orvex_install_update"),
              R"({"ok":true,"value":{"kind":"blocked_by_guard","message":"too many"}})");
    EXPECT_EQ(page_text("orvex_update_guard_status"),
              R"({"ok":true,"value":{"running_version":"2.7.9","last_installed_version":null,)"
              R"("attempts_in_window":0,"window_seconds":300,"max_attempts":3,)"
              R"("breaker_tripped":false}})");
    runtime.stop();
}
