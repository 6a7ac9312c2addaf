// What keeps other pages and rebound host names out: Host, Origin, body size, bad JSON.
#include <gtest/gtest.h>

#include "support/session_helpers.h"

namespace orvex::test {
namespace {

// Each request targets the version endpoint with the given headers. When a host is given, it is
// sent as the Host header.
class Protection : public ::testing::Test {
protected:
    ServerProcess server;
    HttpResponse version_with(std::map<std::string, std::string> headers,
                              std::optional<std::string> host = {}) {
        HttpRequest r;
        r.target = "/api/orvex/version";
        r.headers = std::move(headers);
        r.host = std::move(host);
        return send(server.port(), r);
    }
};

TEST_F(Protection, HostMustBeOurLoopbackAddress) {
    const auto port = std::to_string(server.port());
    EXPECT_EQ(version_with({}, "localhost:" + port).status, 200);
    EXPECT_EQ(version_with({}, "127.0.0.1:" + port).status, 200);
    // A foreign host, a missing port and a wrong port are each refused with 403 and the same
    // error.
    for (const std::string& bad :
         std::vector<std::string>{"evil.example:" + port, "127.0.0.1", "localhost:1"}) {
        auto res = version_with({}, bad);
        EXPECT_EQ(res.status, 403) << bad;
        EXPECT_EQ(res.json()["error"], "Host not allowed");
    }
}

// A foreign Origin is refused with no CORS header. The desktop origin is echoed back, and the
// server's own address passes.
TEST_F(Protection, CrossOriginRequestsOnlyFromTheDesktopShell) {
    auto evil = version_with({{"Origin", "http://evil.example"}});
    EXPECT_EQ(evil.status, 403);
    EXPECT_TRUE(evil.header("access-control-allow-origin").empty());
    auto desktop = version_with({{"Origin", "desktop://localhost"}});
    EXPECT_EQ(desktop.status, 200);
    EXPECT_EQ(desktop.header("access-control-allow-origin"), "desktop://localhost");
    auto same = version_with({{"Origin", "http://127.0.0.1:" + std::to_string(server.port())}});
    EXPECT_EQ(same.status, 200);
    // A preflight from the desktop origin answers 204 and allows the Authorization header.
    HttpRequest preflight{
        "OPTIONS", "/api/auth/login", "", {{"Origin", "desktop://localhost"}}, std::nullopt};
    auto pre = send(server.port(), preflight);
    EXPECT_EQ(pre.status, 204);
    EXPECT_NE(pre.header("access-control-allow-headers").find("Authorization"), std::string::npos);
}

TEST_F(Protection, MalformedJsonAndOversizedBodies) {
    Client c(server.port());
    // Bad JSON, an array and a string are refused alike, since the body must be a JSON object.
    for (auto body : {"{not json", "[1,2]", "\"text\""}) {
        auto res = c.raw("POST", "/api/auth/login", body);
        EXPECT_EQ(res.status, 400) << body;
        EXPECT_TRUE(res.json()["error"].is_string()) << res.body;
    }
    // 3 << 20 is 3 MiB of filler, refused with 413. The server keeps serving afterwards.
    auto big = c.raw("POST", "/api/auth/login", std::string(3 << 20, 'x'));
    EXPECT_EQ(big.status, 413);
    EXPECT_EQ(c.get("/api/orvex/version").status, 200) << "the server lives on";
}

TEST_F(Protection, EmptyBodyWithJsonContentTypeIsAnEmptyObject) {
    Client c(server.port());
    // An empty body is read as an empty object, so the login check reports missing fields instead
    // of a parse error.
    auto res = c.raw("POST", "/api/auth/login", "");
    EXPECT_EQ(res.status, 400);
    EXPECT_EQ(res.json()["error"], "Username and password are required");
}

} // namespace
} // namespace orvex::test
