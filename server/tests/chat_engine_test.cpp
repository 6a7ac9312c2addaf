/*
 * Tests the chat engine's command planner and its reply splitting. plan_reply turns "create agent"
 * and "delete agent" commands into an action with a tool, an argument and a risk level. A delete
 * only gets an action when its name matches a known agent regardless of case, and the action then
 * carries the stored spelling. stream_pieces cuts a reply into pieces that join back to the exact
 * text.
 */
#include "chat/engine.h"

#include <gtest/gtest.h>

namespace orvex::chat {
namespace {

TEST(ChatEngine, PlansActionsOnlyForKnownCommands) {
    // The doubled and trailing spaces around the name are dropped from the argument.
    auto create = plan_reply("Create agent  Billing bot ", {});
    ASSERT_TRUE(create.action);
    EXPECT_EQ(create.action->tool, "create_agent");
    EXPECT_EQ(create.action->argument, "Billing bot");
    EXPECT_EQ(create.action->risk, "low");

    auto del = plan_reply("delete agent billing BOT", {"Billing bot"});
    ASSERT_TRUE(del.action);
    EXPECT_EQ(del.action->argument, "Billing bot");
    EXPECT_EQ(del.action->risk, "high");

    EXPECT_FALSE(plan_reply("delete agent ghost", {"Billing bot"}).action);
    EXPECT_FALSE(plan_reply("create agent", {}).action);
    auto list = plan_reply("list agents", {"A", "B"});
    EXPECT_NE(list.reply.find("2 agents"), std::string::npos);
    EXPECT_FALSE(plan_reply("", {}).reply.empty());
}

TEST(ChatEngine, PiecesJoinBackToTheReply) {
    const std::string text = "Hello there,\nfriend of mine";
    std::string joined;
    for (const auto& p : stream_pieces(text))
        joined += p;
    EXPECT_EQ(joined, text);
    EXPECT_GT(stream_pieces(text).size(), 3U);
}

} // namespace
} // namespace orvex::chat
