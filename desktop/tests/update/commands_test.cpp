#include <gtest/gtest.h>

#include "test_support.h"
#include "update/commands.h"
#include "update/guard.h"

using namespace orvex::update;
using namespace orvex::update::testing;

TEST(UpdateCommands, SendTheOutcomeAsCompactTaggedJson) {
    EXPECT_EQ(outcome_json(NoUpdate{}), R"({"kind":"no_update"})");
    EXPECT_EQ(outcome_json(UpdateInstalled{"2.7.9", "2.8.0"}),
              R"({"kind":"update_installed","from":"2.7.9","to":"2.8.0"})");
    EXPECT_EQ(outcome_json(BlockedByGuard{"Version \"2.7.9\" is …"}),
              R"({"kind":"blocked_by_guard","message":"Version \"2.7.9\" is …"})");
}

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
    for (const auto& c : cases)
        EXPECT_EQ(count_attempts_in_window(c.text, now), c.expected) << c.text;
    // Near the epoch the cutoff saturates at 0.
    EXPECT_EQ(count_attempts_in_window(R"({"attempts":[0,5]})", 10), 2u);
}
