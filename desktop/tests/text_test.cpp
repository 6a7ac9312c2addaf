/*
 * Table tests for three text helpers: duration formatting, debug-style quoting of byte strings,
 * and lossy UTF-8 conversion that substitutes U+FFFD for invalid input.
 */
#include "core/text.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

// Each duration is shown in the largest unit it reaches, with as many decimals as it needs. For
// example, 1500ms becomes 1.5s, 1s+1ns keeps all nine fraction digits, and 0ns stays in ns.
TEST(FormatDuration, UsesTheLargestUnitWithTrailingZerosRemoved) {
    const struct {
        std::chrono::nanoseconds d;
        const char* text;
    } cases[] = {
        {30s, "30s"},      {1500ms, "1.5s"},           {800ms, "800ms"},
        {45s, "45s"},      {1s + 1ns, "1.000000001s"}, {1250us, "1.25ms"},
        {2500ns, "2.5µs"}, {999ns, "999ns"},           {0ns, "0ns"},
        {200ms, "200ms"},  {10s + 20ms, "10.02s"},     {1ms + 1ns, "1.000001ms"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(orvex::format_duration(c.d), c.text) << c.text;
}

TEST(Quoted, EscapesLikeADebugPath) {
    const struct {
        std::string in;
        const char* out;
    } cases[] = {
        {"/opt/orvex/binaries/kestravane-orvex-native",
         R"("/opt/orvex/binaries/kestravane-orvex-native")"},
        {"a\"b\\c", R"("a\"b\\c")"},
        {"tab\there\nnl", R"("tab\there\nnl")"},
        {std::string("nul\0x", 5), R"("nul\0x")"},
        {"esc\x1b", R"("esc\u{1b}")"},
        {"caf\xc3\xa9", "\"caf\xc3\xa9\""},
        {"bad\xff\xfe", R"("bad\xFF\xFE")"},
        {"cut\xe2\x82", R"("cut\xE2\x82")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(orvex::quoted(std::string_view(c.in)), c.out);
}

TEST(LossyUtf8, ReplacesEachInvalidSequence) {
    EXPECT_EQ(orvex::lossy_utf8("plain"), "plain");
    EXPECT_EQ(orvex::lossy_utf8("a\xff"
                                "b"),
              "a\xEF\xBF\xBD"
              "b");
    // A truncated three-byte sequence is one maximal subpart: one replacement.
    EXPECT_EQ(orvex::lossy_utf8("\xe2\x82"
                                "x"),
              "\xEF\xBF\xBD"
              "x");
    // Overlong and surrogate encodings are invalid.
    EXPECT_EQ(orvex::lossy_utf8("\xc0\xaf"), "\xEF\xBF\xBD\xEF\xBF\xBD");
    // ED may only be followed by 80..9F, so A0 ends the subpart and each of the three bytes is
    // replaced separately; the four-byte sequence on the next line is valid and is kept as is.
    EXPECT_EQ(orvex::lossy_utf8("\xed\xa0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(orvex::lossy_utf8("\xf0\x9f\x98\x80"), "\xf0\x9f\x98\x80");
}
