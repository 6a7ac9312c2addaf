// The field-pattern matcher against std::regex as the oracle on short texts, and on texts long
// enough to exhaust std::regex's stack.
#include "util/text_pattern.h"

#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace orvex {
namespace {

// Each pattern runs on every text, and found_in must agree with regex_search, which matches
// anywhere in the text, so an unanchored pattern such as x{2,3}y hits inside xxxxy.
TEST(TextPattern, FindsWhatStdRegexFindsOnShortTexts) {
    const std::vector<std::string> patterns{
        "^gh[pousr]_[A-Za-z0-9]{20,}$",
        "^xoxb-[A-Za-z0-9-]+$",
        "^https?://.+",
        "^postgres(ql)?://.+",
        "^sk_(test|live)_[A-Za-z0-9]+$",
        "a|b|",
        "^(?:ab)*c?$",
        "x{2,3}y",
        "[^a-c\\d]+$",
        "\\w+\\.\\s\\S",
        "^$",
        "a.b",
        "[\\-x]z",
        "(a*)*b",
        "^[0-9]{1,5}$",
    };
    // The texts lie just inside or outside the patterns: ghp_short is too short for {20,}, 123456
    // has one digit too many for {1,5}, and the newline texts test dot and the anchors.
    const std::vector<std::string> texts{
        "",
        "ghp_abcdefghijklmnopqrstu",
        "ghp_short",
        "xoxb-12-ab",
        "xoxb-",
        "http://x",
        "https://",
        "http://a\nb",
        "postgresql://h",
        "postgres:/h",
        "sk_test_abc",
        "sk_prod_abc",
        "ababc",
        "abab",
        "xxy",
        "xy",
        "xxxxy",
        "dee",
        "ab1",
        "word. x",
        "a\nb",
        "a-b",
        "-z",
        "aaab",
        "12345",
        "123456",
    };
    for (const auto& p : patterns) {
        auto ours = TextPattern::compile(p);
        ASSERT_TRUE(ours) << p;
        const std::regex oracle(p);
        for (const auto& t : texts) {
            EXPECT_EQ(ours->found_in(t), std::regex_search(t, oracle)) << p << " on '" << t << "'";
        }
    }
}

// Each entry is either malformed or uses lookahead, a backreference, a word boundary or a repeat
// count of 5000, and compile must return an empty result.
TEST(TextPattern, RefusesPatternsOutsideItsSubset) {
    for (const char* p :
         {"(a", "a)", "[ab", "a{2", "a{3,1}", "*a", "a**", "(?=a)", "\\1", "\\b", "a{5000}"}) {
        EXPECT_FALSE(TextPattern::compile(p)) << p;
    }
}

// 1 << 20 is 1,048,576 characters; the appended ! is outside the class, so the $-anchored pattern
// fails only at the very end.
TEST(TextPattern, WalksAMegabyteWithoutRecursing) {
    const std::string huge(1 << 20, 'a');
    EXPECT_TRUE(TextPattern::compile("^https?://.+")->found_in("http://" + huge));
    EXPECT_TRUE(TextPattern::compile("^[A-Za-z0-9-]+$")->found_in(huge));
    EXPECT_FALSE(TextPattern::compile("^[A-Za-z0-9-]+$")->found_in(huge + "!"));
}

} // namespace
} // namespace orvex
