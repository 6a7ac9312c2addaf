/*
 * Tests request dispatch, the host and origin guards and request-target parsing. Dispatch is
 * driven through a router built by make_router, with one case table for token, role and method
 * outcomes. The guard and target checks call free functions directly with literal inputs.
 */
#include "http/router.h"

#include <gtest/gtest.h>

#include "http/guard.h"

namespace orvex::http {
namespace {

// The authenticator accepts exactly two tokens, "admin" and "member", giving the ADMIN and MEMBER
// roles. Any other token, "forged" included, yields an error, which the cases expect to become
// 401. The routes put a parameter route and a static route on the same prefix so the precedence
// test has something to choose between.
Router make_router() {
    Router r;
    r.set_authenticator([](std::string_view token) -> std::expected<AuthUser, std::string> {
        if (token == "admin") return AuthUser{"1", "a", {"ADMIN"}, "o"};
        if (token == "member") return AuthUser{"2", "m", {"MEMBER"}, "o"};
        return std::unexpected("bad token");
    });
    r.add("GET", "/api/x/{id}", Access::User, [](Request& q) {
        return Response::json(200, {{"id", q.params["id"]}});
    });
    r.add("GET", "/api/x/list", Access::User, [](Request&) {
        return Response::json(200, {{"list", true}});
    });
    r.add("GET", "/api/admin", Access::Admin, [](Request&) { return Response::no_content(); });
    // The trailing true is what separates this route from /api/x/{id}. A token passed only as the
    // query parameter reaches 204 here but gets 401 on /api/x/7.
    r.add(
        "GET", "/api/stream", Access::User, [](Request&) { return Response::no_content(); }, true);
    // Calling at("x") on a JSON array throws a nlohmann::json exception. The case table expects
    // dispatch to answer 400 instead of letting it escape; the route is Public, so no token is
    // needed.
    r.add("POST", "/api/throws", Access::Public, [](Request&) -> Response {
        (void)nlohmann::json::parse("[1]").at("x");
        return Response::no_content();
    });
    return r;
}

// An empty token or query_token leaves that entry unset, so req(method, path) is an anonymous
// request. The header key is written in lower case.
Request req(std::string method, std::string path, std::string token = {},
            std::string query_token = {}) {
    Request q;
    q.method = std::move(method);
    q.path = std::move(path);
    if (!token.empty()) q.headers["authorization"] = "Bearer " + token;
    if (!query_token.empty()) q.query["token"] = query_token;
    return q;
}

TEST(Router, ChecksTokenAndRoleBeforeTheHandler) {
    auto r = make_router();
    struct Case {
        Request request;
        int status;
    };
    Case cases[] = {
        {req("GET", "/api/x/7"), 401},
        {req("GET", "/api/x/7", "forged"), 401},
        {req("GET", "/api/x/7", "member"), 200},
        {req("GET", "/api/admin", "member"), 403},
        {req("GET", "/api/admin", "admin"), 204},
        {req("GET", "/api/x/7", "", "member"), 401}, // query token only where allowed
        {req("GET", "/api/stream", "", "member"), 204},
        {req("POST", "/api/x/7", "member"), 405},
        {req("POST", "/api/throws"), 400},
    };
    // Every path in the table matches some route, so dispatch must return a response. "/nothing"
    // matches none and gets an empty result. POST on a GET-only path yields 405, not an empty
    // result.
    for (auto& c : cases) {
        auto res = r.dispatch(c.request);
        ASSERT_TRUE(res) << c.request.path;
        EXPECT_EQ(res->status, c.status) << c.request.method << " " << c.request.path;
    }
    auto none = req("GET", "/nothing");
    EXPECT_FALSE(r.dispatch(none));
}

TEST(Router, StaticSegmentWinsOverParameter) {
    auto r = make_router();
    auto q = req("GET", "/api/x/list", "member");
    EXPECT_EQ(r.dispatch(q)->body, R"({"list":true})");
    // The %2F reaches the handler still encoded, so the parameter keeps the literal "a%2Fb". The
    // segment is not split at the slash.
    auto p = req("GET", "/api/x/a%2Fb", "member");
    EXPECT_EQ(nlohmann::json::parse(r.dispatch(p)->body)["id"], "a%2Fb");
}

TEST(Guard, HostAndOrigin) {
    EXPECT_FALSE(check_host("127.0.0.1:9090", 9090));
    EXPECT_FALSE(check_host("localhost:9090", 9090));
    for (auto bad :
         {"", "127.0.0.1", "127.0.0.1:9091", "evil.example:9090", "localhost.evil:9090"}) {
        EXPECT_TRUE(check_host(bad, 9090)) << bad;
    }
    EXPECT_FALSE(check_origin("", 9090));
    EXPECT_FALSE(check_origin("desktop://localhost", 9090));
    EXPECT_FALSE(check_origin("http://localhost:9090", 9090));
    for (auto bad :
         {"http://evil.example", "null", "http://127.0.0.1:9091", "https://localhost:9090"}) {
        EXPECT_TRUE(check_origin(bad, 9090)) << bad;
    }
    EXPECT_TRUE(cors_headers("http://evil.example").empty());
    EXPECT_FALSE(cors_headers("desktop://localhost").empty());
}

// Both the path and query values are percent-decoded: %20 becomes a space and %2B a plus. A bare
// key like "flag" is kept with an empty value. A bad escape or a target not starting with "/"
// fails.
TEST(Target, SplitsAndDecodes) {
    auto t = split_target("/api/a%20b?token=x%2By&status=pending&flag");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->path, "/api/a b");
    EXPECT_EQ(t->query["token"], "x+y");
    EXPECT_EQ(t->query["status"], "pending");
    EXPECT_TRUE(t->query.contains("flag"));
    EXPECT_FALSE(split_target("/bad%zz"));
    EXPECT_FALSE(split_target("relative"));
}

} // namespace
} // namespace orvex::http
