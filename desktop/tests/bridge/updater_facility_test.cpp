#include "platform/updater_facility.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

using nlohmann::ordered_json;
using orvex::platform::CommandResult;

CommandResult answer(std::string_view text) {
    return ordered_json::parse(text);
}

TEST(UpdaterFacility, CheckAnswersAsTheConsolesFallbackReadsIt) {
    const struct {
        CommandResult check;
        CommandResult reply;
    } cases[] = {
        {answer(R"({"kind":"no_update"})"), ordered_json(nullptr)},
        {answer(R"({"kind":"update_installed","from":"2.7.9","to":"2.8.0"})"),
         answer(R"({"rid":1,"currentVersion":"2.7.9","version":"2.8.0","body":""})")},
        {answer(R"({"kind":"blocked_by_guard","message":"3 attempts in 5 minutes"})"),
         std::unexpected("3 attempts in 5 minutes")},
        {std::unexpected("update check failed: timeout"),
         std::unexpected("update check failed: timeout")},
        // An offer without a version is no offer the console could show.
        {answer(R"({"kind":"update_installed","from":"2.7.9","to":""})"),
         std::unexpected(
             R"(unexpected answer from the update check: {"kind":"update_installed","from":"2.7.9","to":""})")},
        {answer("[]"), std::unexpected("unexpected answer from the update check: []")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(orvex::platform::updater_check_reply(c.check), c.reply)
            << (c.check ? c.check->dump() : c.check.error());
}

TEST(UpdaterFacility, InstallRejectsTheGuardsRefusalAndFailures) {
    EXPECT_EQ(orvex::platform::updater_install_reply(
                  answer(R"({"kind":"update_installed","from":"2.7.9","to":"2.8.0"})")),
              CommandResult(ordered_json(nullptr)));
    EXPECT_EQ(orvex::platform::updater_install_reply(answer(R"({"kind":"blocked_by_guard"})")),
              CommandResult(std::unexpected("the update guard refused the update")));
    EXPECT_EQ(orvex::platform::updater_install_reply(std::unexpected("download/install failed: x")),
              CommandResult(std::unexpected("download/install failed: x")));
}

TEST(UpdaterFacility, GoesThroughTheShellsOwnCommandsWhereThereAreAny) {
    orvex::platform::CommandTable table;
    int checks = 0;
    table.emplace("orvex_check_update", [&](nlohmann::json, orvex::platform::CommandReply reply) {
        ++checks;
        reply(answer(R"({"kind":"no_update"})"));
    });
    orvex::platform::add_updater_facility(table);
    EXPECT_FALSE(table.contains("plugin:updater|download_and_install"));
    std::optional<CommandResult> got;
    table.at("plugin:updater|check")(nlohmann::json::object(),
                                     [&](CommandResult r) { got = std::move(r); });
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(got, CommandResult(ordered_json(nullptr)));
}

} // namespace
