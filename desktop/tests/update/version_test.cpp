/*
 * Tests of two version readers. normalize and compare_versions treat versions leniently as dotted
 * numbers. parse_semver is strict about semantic versions and gives them their own ordering. The
 * tables trace each input to its expected result.
 */
#include <gtest/gtest.h>

#include "update/semver.h"
#include "update/version.h"

using orvex::update::compare_versions;
using orvex::update::normalize;
using orvex::update::VersionOrder;

// Trace of the rules: white space is trimmed at both ends, Unicode included, and one leading v or
// V is dropped. Everything from the first hyphen or plus sign is cut, so "-3.0" becomes empty. A
// trailing ".0" is dropped only from a four-part version, even a non-numeric one such as 1.2.x.0;
// five parts stay as written.
TEST(Normalize, ReducesAVersionToItsNumericCore) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"  V2.7.9-rc.1+build.5 \t", "2.7.9"},
        {"v2.7.9", "2.7.9"},
        {"2.7.9.0", "2.7.9"},
        {"2.7.9.1", "2.7.9.1"},
        {"2.7.0", "2.7.0"},
        {"vv1.0", "v1.0"},
        {"", ""},
        {"   ", ""},
        {"\u00a02.7.9\u3000", "2.7.9"}, // Unicode white space is trimmed too
        {"2.7.9+build-7", "2.7.9"},     // the hyphen is cut before the plus sign
        {"1.2.3.0.0", "1.2.3.0.0"},
        {"1.2.x.0", "1.2.x"},
        {"2 .7", "2 .7"},
        {"-3.0", ""},
        {"+3.0", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalize(c.in), c.out) << '"' << c.in << '"';
}

TEST(CompareVersions, OrdersNumericallyAndRefusesWhatIsNotNumeric) {
    const struct {
        const char* a;
        const char* b;
        std::optional<VersionOrder> expected;
    } cases[] = {
        {"2.7.10", "2.7.9", VersionOrder::greater},
        {"2.7.9", "2.7.10", VersionOrder::less},
        {"1.2", "1.2.0", VersionOrder::equal},
        {"1.2", "1.2.0.0", VersionOrder::equal},
        {"1.2", "1.2.1", VersionOrder::less},
        {"1.2.3-beta", "1.2.3", VersionOrder::equal},
        {"v07.1", "7.1", VersionOrder::equal},
        {"18446744073709551615", "18446744073709551614", VersionOrder::greater},
        {"2.7.8", "2.7.9", VersionOrder::less},
        {"1..2", "1.2", std::nullopt},
        {"2.x", "2.7.9", std::nullopt},
        {"-3.0", "3.0", std::nullopt},
        {"+3.0", "3.0", std::nullopt},
        {"", "1.0", std::nullopt},
        {"1.0", "  ", std::nullopt},
        {"vv1.0", "1.0", std::nullopt},
        {"18446744073709551616", "1", std::nullopt}, // beyond 64 bits
        {"1.2 ", "1.2", VersionOrder::equal},
        {"1. 2", "1.2", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compare_versions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

using orvex::update::parse_semver;

// Strict form: exactly three numeric parts with no leading zeros, no v prefix and no surrounding
// white space. Pre-release and build identifiers must be non-empty and without underscores, and a
// numeric pre-release identifier must not have a leading zero. Build metadata may have one, as
// "build.05" shows. to_string gives back the accepted text unchanged.
TEST(SemVer, ParsesStrictSemanticVersions) {
    auto v = parse_semver("2.7.9");
    ASSERT_TRUE(v.has_value()) << v.error();
    EXPECT_EQ(v->major, 2u);
    EXPECT_EQ(v->patch, 9u);
    EXPECT_EQ(v->to_string(), "2.7.9");
    auto full = parse_semver("2.8.0-rc.1+build.05");
    ASSERT_TRUE(full.has_value()) << full.error();
    EXPECT_EQ(full->pre, "rc.1");
    EXPECT_EQ(full->build, "build.05");
    EXPECT_EQ(full->to_string(), "2.8.0-rc.1+build.05");

    for (const char* bad : {"", "2.7", "2.7.9.0", "02.7.9", "2.07.9", "v2.7.9", " 2.7.9", "2.7.9-",
                            "2.7.9+", "2.7.9-rc..1", "2.7.9-01", "2.7.9-rc_1", "2.7.9+b..1",
                            "2.7.-1", "2.7.9x", "18446744073709551616.0.0"}) {
        EXPECT_FALSE(parse_semver(bad).has_value()) << '"' << bad << '"';
    }
}

// The adjacent pairs establish the rules. A shorter identifier list ranks lower (alpha before
// alpha.1), numeric identifiers compare as numbers (beta.2 before beta.11) and rank below
// alphanumeric ones, and a pre-release ranks below its release. Build metadata ranks above the
// bare version and is ordered among itself. Core numbers compare numerically, so 2.0.0 comes
// before 10.0.0.
TEST(SemVer, OrdersPreReleaseBelowReleaseAndBuildMetadataLast) {
    // Each is ranked strictly below the next one.
    const char* ascending[] = {
        "1.0.0-alpha",   "1.0.0-alpha.1",  "1.0.0-alpha.beta",
        "1.0.0-beta",    "1.0.0-beta.2",   "1.0.0-beta.11",
        "1.0.0-rc.1",    "1.0.0",          "1.0.0+build.1",
        "1.0.0+build.2", "1.0.0+build.10", "1.0.0+build.x",
        "1.0.1",         "1.2.0",          "2.0.0",
        "10.0.0",
    };
    // Each pair is checked with both < and >, so both operators have to agree.
    for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
        auto a = parse_semver(ascending[i]);
        auto b = parse_semver(ascending[i + 1]);
        ASSERT_TRUE(a && b) << ascending[i] << " / " << ascending[i + 1];
        EXPECT_TRUE(*a < *b) << ascending[i] << " < " << ascending[i + 1];
        EXPECT_TRUE(*b > *a) << ascending[i + 1] << " > " << ascending[i];
    }
    EXPECT_TRUE(*parse_semver("2.7.9") == *parse_semver("2.7.9"));
}
