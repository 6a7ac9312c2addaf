/*
 * Tests parsing of the log filter text and the colour option. A bare level sets the default, and
 * "target=level" sets one target and its "::" children, with the most specific match winning.
 * Level names are matched without case and with spaces trimmed. Filter::parse fails on an unknown
 * level, and parse_style treats an empty string as automatic.
 */
#include "core/logging.h"

#include <gtest/gtest.h>

using spdlog::level::level_enum;
namespace L = spdlog::level;

// With only a target directive and no bare level, other targets are off. A child such as
// "::update_guard" inherits its parent's level unless it has its own. The empty filter defaults to
// info, "ERROR" matches err, and "warning" is read as warn.
TEST(LogFilter, GivesEachTargetItsLevel) {
    const struct {
        const char* filter;
        const char* target;
        level_enum level;
    } cases[] = {
        {"info", "kestravane_orvex_desktop_lib", L::info},
        {"debug", "kestravane_orvex_desktop_lib", L::debug},
        {"kestravane_orvex_desktop_lib=debug", "kestravane_orvex_desktop_lib", L::debug},
        {"kestravane_orvex_desktop_lib=debug", "orvex_platform", L::off},
        {"kestravane_orvex_desktop_lib=debug", "kestravane_orvex_desktop_lib::update_guard",
         L::debug},
        {"warn,kestravane_orvex_desktop_lib::update_guard=trace", "kestravane_orvex_desktop_lib",
         L::warn},
        {"warn,kestravane_orvex_desktop_lib::update_guard=trace",
         "kestravane_orvex_desktop_lib::update_guard", L::trace},
        {"info,kestravane_orvex_desktop_lib=off", "kestravane_orvex_desktop_lib", L::off},
        // A prefix counts only at a "::" boundary.
        {"info,kestravane=debug", "kestravane_orvex_desktop_lib", L::info},
        {" error , orvex_platform = debug ", "orvex_platform", L::debug},
        {"ERROR", "x", L::err},
        {"warning", "x", L::warn},
        {"", "x", L::info},
    };
    for (const auto& c : cases) {
        auto f = orvex::log::Filter::parse(c.filter);
        ASSERT_TRUE(f) << c.filter;
        EXPECT_EQ(f->level_for(c.target), c.level) << c.filter << " / " << c.target;
    }
}

// An unknown level makes the whole parse fail rather than being ignored.
TEST(LogFilter, RefusesAnUnknownLevelForATarget) {
    EXPECT_FALSE(orvex::log::Filter::parse("kestravane_orvex_desktop_lib=loud"));
}

TEST(LogStyle, ParsesTheColourChoice) {
    EXPECT_EQ(orvex::log::parse_style("always"), orvex::log::ColorStyle::always);
    EXPECT_EQ(orvex::log::parse_style("never"), orvex::log::ColorStyle::never);
    EXPECT_EQ(orvex::log::parse_style("auto"), orvex::log::ColorStyle::automatic);
    // An empty choice is read as automatic, the same as "auto".
    EXPECT_EQ(orvex::log::parse_style(""), orvex::log::ColorStyle::automatic);
}
