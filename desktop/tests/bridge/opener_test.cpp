#include "platform/opener.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Outside the opener's scope nothing reaches the system's handler, and the page reads why.
TEST(Opener, RefusesAddressesOutsideItsScopeBeforeLaunching) {
    std::vector<std::string> launched;
    orvex::platform::set_uri_launcher(
        [&](const std::string& uri) -> std::expected<void, std::string> {
            launched.push_back(uri);
            return {};
        });
    const auto refused = orvex::platform::open_url("file:///etc/passwd");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "Not allowed to open url file:///etc/passwd");
    EXPECT_TRUE(orvex::platform::open_url("https://example.com/docs").has_value());
    orvex::platform::set_uri_launcher({});
    EXPECT_EQ(launched, std::vector<std::string>{"https://example.com/docs"});
}

} // namespace
