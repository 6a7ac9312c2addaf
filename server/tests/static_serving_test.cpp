// The console's files: assets as they are, the index page for client routes.
#include <gtest/gtest.h>

#include "support/session_helpers.h"

namespace orvex::test {
namespace {

class StaticServing : public ::testing::Test {
protected:
    // Each test starts its own server process on the fixture console build. get sends a bare GET
    // with no Authorization header.
    ServerProcess server{{"--console-dir", fixture_console()}};
    HttpResponse get(const std::string& target) {
        HttpRequest r;
        r.target = target;
        return send(server.port(), r);
    }
};

TEST_F(StaticServing, IndexPageForRootAndClientRoutesWithoutLongCache) {
    // The targets are the root, nested client routes, one route with a query string, and the index
    // file itself. Each must yield the same HTML page, which the root div check confirms.
    for (auto target :
         {"/", "/agents", "/settings/cluster", "/pipelines/list?tab=x", "/index.html"}) {
        auto res = get(target);
        EXPECT_EQ(res.status, 200) << target;
        EXPECT_NE(res.body.find("<div id=\"root\">"), std::string::npos) << target;
        EXPECT_EQ(res.header("content-type"), "text/html; charset=utf-8");
        EXPECT_EQ(res.header("cache-control"), "no-cache") << target;
    }
}

TEST_F(StaticServing, HtmlCarriesTheConsolePolicyThatForbidsFraming) {
    for (auto target : {"/", "/agents", "/index.html"}) {
        auto res = get(target);
        const auto csp = res.header("content-security-policy");
        EXPECT_NE(csp.find("frame-ancestors 'none'"), std::string::npos) << target << ": " << csp;
        EXPECT_NE(csp.find("script-src 'self';"), std::string::npos) << target << ": " << csp;
        EXPECT_NE(csp.find("object-src 'none'"), std::string::npos) << target << ": " << csp;
        EXPECT_EQ(res.header("x-frame-options"), "DENY") << target;
    }
    // Only HTML answers carry the policy. header() gives an empty string when the header is
    // absent, so this checks that the script asset has none.
    EXPECT_EQ(get("/assets/index-abc123.js").header("content-security-policy"), "");
}

TEST_F(StaticServing, HashedAssetsAreCachedForLong) {
    auto res = get("/assets/index-abc123.js");
    EXPECT_EQ(res.status, 200);
    EXPECT_EQ(res.body, "console.log(\"fixture\");\n");
    EXPECT_EQ(res.header("content-type"), "text/javascript; charset=utf-8");
    // A hashed asset name may be cached as immutable. The unhashed favicon below must be
    // revalidated with no-cache.
    EXPECT_NE(res.header("cache-control").find("immutable"), std::string::npos);
    auto svg = get("/favicon.svg");
    EXPECT_EQ(svg.header("content-type"), "image/svg+xml");
    EXPECT_EQ(svg.header("cache-control"), "no-cache");
}

TEST_F(StaticServing, MissingFilesTraversalAndUnknownApi) {
    EXPECT_EQ(get("/assets/missing-zzz.js").status, 404);
    // Both the literal dot-dot path and its percent-encoded form are expected to be rejected with
    // 400, not served and not reported missing.
    EXPECT_EQ(get("/../../etc/passwd").status, 400);
    EXPECT_EQ(get("/assets/%2e%2e/%2e%2e/secret").status, 400);
    // An unknown path under the API prefix gets a JSON 404 with an error member, not the index
    // page that client routes get.
    auto api = get("/api/orvex/no-such-thing");
    EXPECT_EQ(api.status, 404);
    EXPECT_TRUE(api.json().contains("error"));
}

TEST(StaticServingDefault, MissingConsoleBuildIsA503NotACrash) {
    // With an empty console directory the server still starts, and a client route answers 503. The
    // temporary directory is removed afterwards.
    auto empty = make_temp_dir("orvex-empty-console");
    ServerProcess server({"--console-dir", empty.string()});
    HttpRequest r;
    r.target = "/agents";
    EXPECT_EQ(send(server.port(), r).status, 503);
    std::filesystem::remove_all(empty);
}

} // namespace
} // namespace orvex::test
