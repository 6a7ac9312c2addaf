#include "core/bridge_message.h"

#include <gtest/gtest.h>

namespace {

using orvex::bridge::decode_call;

TEST(BridgeMessage, DecodesACall) {
    const auto call = decode_call(
        R"({"cmd":"orvex_save_file","args":{"defaultName":"a.json","content":""},)"
        R"("url":"http://127.0.0.1:9090/","origin":"http://127.0.0.1:9090","top":true})");
    ASSERT_TRUE(call) << call.error();
    EXPECT_EQ(call->command, "orvex_save_file");
    EXPECT_EQ(call->args["defaultName"], "a.json");
    EXPECT_EQ(call->url, "http://127.0.0.1:9090/");
    EXPECT_EQ(call->origin, "http://127.0.0.1:9090");
    EXPECT_TRUE(call->top_frame);
    const auto no_args =
        decode_call(R"({"cmd":"plugin:app|version","url":"desktop://localhost/","origin":"null",)"
                    R"("top":false})");
    ASSERT_TRUE(no_args);
    EXPECT_TRUE(no_args->args.is_object());
    EXPECT_FALSE(no_args->top_frame);
    EXPECT_EQ(no_args->origin, "null");
}

TEST(BridgeMessage, RejectsMalformedMessages) {
    const struct {
        std::string_view message, error;
    } cases[] = {
        {"", "malformed bridge message"},
        {"[1]", "malformed bridge message"},
        {"{\"cmd\":", "malformed bridge message"},
        {R"({"url":"x","top":true})", "malformed bridge message: no command name"},
        {R"({"cmd":"","url":"x","top":true})", "malformed bridge message: no command name"},
        {R"({"cmd":7,"url":"x","top":true})", "malformed bridge message: no command name"},
        {R"({"cmd":"a","top":true})", "malformed bridge message: no calling frame"},
        {R"({"cmd":"a","url":"x","origin":"o","top":"yes"})",
         "malformed bridge message: no calling frame"},
        {R"({"cmd":"a","url":"x","top":true})", "malformed bridge message: no calling frame"},
        {R"({"cmd":"a","url":"x","origin":null,"top":true})",
         "malformed bridge message: no calling frame"},
        {R"({"cmd":"a","url":"x","origin":"o","top":true,"args":[1]})",
         "invalid args for command `a`: expected an object"},
        {R"({"cmd":"a","url":"x","origin":"o","top":true,"args":"s"})",
         "invalid args for command `a`: expected an object"},
    };
    for (const auto& c : cases) {
        const auto call = decode_call(c.message);
        ASSERT_FALSE(call) << c.message;
        EXPECT_EQ(call.error(), c.error) << c.message;
    }
}

// A call whose arguments hold `levels` nested arrays, counting the message object as one.
std::string nested_call(std::size_t levels) {
    return R"({"cmd":"a","url":"x","origin":"o","top":true,"args":{"v":)" +
           std::string(levels - 2, '[') + std::string(levels - 2, ']') + "}}";
}

TEST(BridgeMessage, RefusesNestingDeeperThanTheLimitWhileParsing) {
    const auto at_limit = decode_call(nested_call(orvex::bridge::max_message_depth));
    ASSERT_TRUE(at_limit) << at_limit.error();
    EXPECT_TRUE(at_limit->args["v"].is_array());
    const std::string too_deep = "malformed bridge message: nested deeper than 64 levels";
    const auto over = decode_call(nested_call(orvex::bridge::max_message_depth + 1));
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error(), too_deep);
    // Far past the limit and unterminated: refused at the limit, not after reading it all.
    const auto huge = decode_call(R"({"cmd":"a","args":)" + std::string(1'000'000, '['));
    ASSERT_FALSE(huge);
    EXPECT_EQ(huge.error(), too_deep);
    const auto objects =
        decode_call(R"({"cmd":"a","url":"x","origin":"o","top":true,"args":)" + [] {
            std::string s;
            for (int i = 0; i < 70; ++i)
                s += R"({"k":)";
            return s + "1" + std::string(70, '}') + "}";
        }());
    ASSERT_FALSE(objects);
    EXPECT_EQ(objects.error(), too_deep);
}

TEST(BridgeMessage, EncodesAnswersAndRepairsInvalidText) {
    using orvex::bridge::encode_reply;
    EXPECT_EQ(encode_reply(nlohmann::json("/tmp/a.json")), R"({"ok":true,"value":"/tmp/a.json"})");
    EXPECT_EQ(encode_reply(nlohmann::json(nullptr)), R"({"ok":true,"value":null})");
    EXPECT_EQ(encode_reply(std::unexpected(std::string("Command x not allowed by ACL"))),
              R"({"error":"Command x not allowed by ACL","ok":false})");
    EXPECT_EQ(encode_reply(nlohmann::json("a\xFF")), "{\"ok\":true,\"value\":\"a\xEF\xBF\xBD\"}");
}

} // namespace
