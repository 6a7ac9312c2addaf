/*
 * Tests of split_url, which takes an address into its parts without normalising any of them. Each
 * Case row lists the input, the expected text of every part, and flags that tell an absent part
 * from one that is present but empty.
 */
#include "core/url.h"

#include <gtest/gtest.h>

namespace {

using orvex::split_url;

struct Case {
    std::string_view text;
    std::string_view scheme, userinfo, host, port, path, query, fragment;
    bool authority, has_userinfo, has_port;
};

TEST(SplitUrl, TakesAddressesApart) {
    const Case cases[] = {
        {"http://127.0.0.1:9090/api/orvex/version", "http", "", "127.0.0.1", "9090",
         "/api/orvex/version", "", "", true, false, true},
        {"desktop://localhost", "desktop", "", "localhost", "", "", "", "", true, false, false},
        {"HTTP://Example.COM/a?b=1#c", "HTTP", "", "Example.COM", "", "/a", "?b=1", "#c", true,
         false, false},
        {"http://user:pw@host:80/x", "http", "user:pw", "host", "80", "/x", "", "", true, true,
         true},
        {"http://a@b@host/", "http", "a@b", "host", "", "/", "", "", true, true, false},
        {"http://[::1]:8080/p", "http", "", "[::1]", "8080", "/p", "", "", true, false, true},
        {"http://[::1]/p", "http", "", "[::1]", "", "/p", "", "", true, false, false},
        {"http://host:/p", "http", "", "host", "", "/p", "", "", true, false, true},
        {"http://host?q#f", "http", "", "host", "", "", "?q", "#f", true, false, false},
        {"http://host#f?not-a-query", "http", "", "host", "", "", "", "#f?not-a-query", true, false,
         false},
        {"mailto:someone@example.com", "mailto", "", "", "", "someone@example.com", "", "", false,
         false, false},
        {"file:///tmp/x", "file", "", "", "", "/tmp/x", "", "", true, false, false},
        {"a+b.c-d://h", "a+b.c-d", "", "h", "", "", "", "", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto u = split_url(c.text);
        ASSERT_TRUE(u.has_value());
        EXPECT_EQ(u->scheme, c.scheme);
        EXPECT_EQ(u->has_authority, c.authority);
        EXPECT_EQ(u->has_userinfo, c.has_userinfo);
        EXPECT_EQ(u->userinfo, c.userinfo);
        EXPECT_EQ(u->host, c.host);
        EXPECT_EQ(u->has_port, c.has_port);
        EXPECT_EQ(u->port, c.port);
        EXPECT_EQ(u->path, c.path);
        EXPECT_EQ(u->query, c.query);
        EXPECT_EQ(u->fragment, c.fragment);
    }
}

// rest starts right after the authority and keeps path, query and fragment together. after_scheme
// starts after the colon and still includes the "//".
TEST(SplitUrl, RestIsEverythingAfterTheAuthority) {
    const auto u = split_url("https://h:1/a/b?c#d");
    ASSERT_TRUE(u);
    EXPECT_EQ(u->rest, "/a/b?c#d");
    EXPECT_EQ(u->after_scheme, "//h:1/a/b?c#d");
}

// Refused: empty text, text without a colon, an empty scheme, a scheme starting with a digit or
// hyphen, a space in the scheme, a slash before the first colon, and non-ASCII bytes in the
// scheme.
TEST(SplitUrl, RefusesTextWithoutAScheme) {
    for (std::string_view text :
         {"", "localhost", ":foo", "1http://h", "ht tp://h", "/path:x", "-a:b", "h\xC3\xA9://x"})
        EXPECT_FALSE(split_url(text).has_value()) << text;
}

} // namespace
