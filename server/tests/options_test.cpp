#include "cli/options.h"

#include <gtest/gtest.h>

namespace orvex::cli {
namespace {

TEST(Options, AcceptsTheShellsNativeCommandLines) {
    auto six = parse({"--headless", "--no-plugins", "--port", "9090", "--data-dir", "/tmp/d"});
    ASSERT_TRUE(six) << six.error();
    EXPECT_TRUE(six->headless);
    EXPECT_TRUE(six->no_plugins);
    EXPECT_EQ(six->port, 9090);
    EXPECT_EQ(six->data_dir, "/tmp/d");
    EXPECT_FALSE(six->plugin_host_jar);
    EXPECT_EQ(six->max_connections, 512U);
    auto capped = parse({"--port", "1", "--data-dir", "/d", "--max-connections", "64"});
    ASSERT_TRUE(capped) << capped.error();
    EXPECT_EQ(capped->max_connections, 64U);
    EXPECT_EQ(six->access_token_seconds, 900);
    auto brief = parse({"--port", "1", "--data-dir", "/d", "--access-token-seconds", "8"});
    ASSERT_TRUE(brief) << brief.error();
    EXPECT_EQ(brief->access_token_seconds, 8);

    auto twelve = parse({"--headless", "--no-plugins", "--port", "9091", "--data-dir", "/tmp/d",
                         "--plugin-host-jre", "/r/java", "--plugin-host-jar", "/r/host.jar",
                         "--plugins-dir", "/tmp/d/plugins"});
    ASSERT_TRUE(twelve) << twelve.error();
    EXPECT_EQ(*twelve->plugin_host_jre, "/r/java");
    EXPECT_EQ(*twelve->plugin_host_jar, "/r/host.jar");
    EXPECT_EQ(*twelve->plugins_dir, "/tmp/d/plugins");
}

TEST(Options, RefusesBadCommandLinesWithAClearReason) {
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    };
    const Case cases[] = {
        {{"--port", "1", "--data-dir", "/d", "--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--port", "1", "--data-dir"}, "option '--data-dir' needs a value"},
        {{"--data-dir", "/d", "--port"}, "option '--port' needs a value"},
        {{"--port", "70000", "--data-dir", "/d"}, "invalid port '70000'"},
        {{"--port", "12ab", "--data-dir", "/d"}, "invalid port '12ab'"},
        {{"--data-dir", "/d"}, "missing required option '--port'"},
        {{"--port", "1"}, "missing required option '--data-dir'"},
        {{"--port", "1", "--data-dir", "/d", "extra"}, "unknown option 'extra'"},
        {{"--port", "1", "--data-dir", "/d", "--max-connections", "0"},
         "invalid connection limit '0'"},
        {{"--port", "1", "--data-dir", "/d", "--max-connections", "5x"},
         "invalid connection limit '5x'"},
        {{"--port", "1", "--data-dir", "/d", "--access-token-seconds", "4"},
         "invalid access token life '4'"},
        {{"--port", "1", "--data-dir", "/d", "--access-token-seconds", "86401"},
         "invalid access token life '86401'"},
        {{"--port", "1", "--data-dir", "/d", "--access-token-seconds", "-9"},
         "invalid access token life '-9'"},
    };
    for (const auto& c : cases) {
        auto r = parse(c.args);
        ASSERT_FALSE(r) << c.reason;
        EXPECT_NE(r.error().find(c.reason), std::string::npos) << r.error();
    }
}

TEST(Options, ConsoleDirOverride) {
    auto r = parse({"--port", "0", "--data-dir", "/d", "--console-dir", "/c"});
    ASSERT_TRUE(r);
    EXPECT_EQ(*r->console_dir, "/c");
}

} // namespace
} // namespace orvex::cli
