// Sign-in from a fresh installation to refresh, expiry, throttling and the second factor.
#include <gtest/gtest.h>
#include <sodium.h>

#include "auth/jwt.h"
#include "auth/keys.h"
#include "auth/totp.h"
#include "support/session_helpers.h"
#include "util/ids.h"
#include "util/time.h"

namespace orvex::test {
namespace {

class AuthFlow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_GE(sodium_init(), 0); }
    ServerProcess server;
    Client anon{server.port()};

    HttpResponse login(const std::string& password) {
        return anon.post("/api/auth/login", {{"username", kAdminName}, {"password", password}});
    }
};

nlohmann::json jwt_payload(const std::string& token) {
    auto first = token.find('.');
    auto last = token.rfind('.');
    return nlohmann::json::parse(base64url_decode(token.substr(first + 1, last - first - 1)));
}

TEST_F(AuthFlow, FirstAccountBecomesAdministratorAndLaterRegistrationsAreRefused) {
    EXPECT_EQ(anon.get("/api/auth/users-exist").json()["exists"], false);
    auto reg = register_admin(server.port());
    EXPECT_EQ(reg["roles"], nlohmann::json::array({"ADMIN"}));
    EXPECT_EQ(reg["username"], kAdminName);
    EXPECT_EQ(reg["activeOrg"]["name"], "Ops Team");
    EXPECT_EQ(reg["organizations"].size(), 1U);
    EXPECT_TRUE(reg["refreshToken"].is_string());
    auto claims = jwt_payload(reg["accessToken"]);
    EXPECT_NEAR(claims["exp"].get<double>() - static_cast<double>(now_seconds()), 900.0, 5.0);
    EXPECT_EQ(anon.get("/api/auth/users-exist").json()["exists"], true);

    auto again = anon.post("/api/auth/register", {{"username", "second"}, {"password", "another-pass"}});
    EXPECT_EQ(again.status, 409);
    EXPECT_NE(again.json()["error"].get<std::string>().find("already exists"), std::string::npos);
    EXPECT_EQ(anon.post("/api/auth/register", {{"username", "x"}, {"password", "short"}}).status, 400);
}

TEST_F(AuthFlow, LoginWrongPasswordAndThrottling) {
    register_admin(server.port());
    auto ok = login(kAdminPassword);
    ASSERT_EQ(ok.status, 200);
    EXPECT_TRUE(ok.json()["accessToken"].is_string());
    EXPECT_EQ(ok.json()["userId"], ok.json()["user"]["id"]);
    EXPECT_EQ(anon.post("/api/auth/login", {{"username", "nobody"}, {"password", "whatever1"}}).status, 401);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(login("wrong-password").status, 401) << i;
    auto limited = login(kAdminPassword);
    EXPECT_EQ(limited.status, 429) << "locked even with the right password";
    EXPECT_GE(std::stoi(limited.header("retry-after")), 1);
    EXPECT_GE(limited.json()["retryAfterSeconds"].get<int>(), 1);
}

TEST_F(AuthFlow, ProtectedRoutesNeedAValidUnexpiredToken) {
    auto token = admin_token(server.port());
    EXPECT_EQ(anon.get("/api/orvex/agents").status, 401);
    EXPECT_EQ(Client(server.port(), token).get("/api/orvex/agents").status, 200);
    EXPECT_EQ(Client(server.port(), token + "x").get("/api/orvex/agents").status, 401);

    auto keys = auth::Keys::load_or_create(server.data_dir());
    ASSERT_TRUE(keys);
    auto claims = jwt_payload(token);
    claims["exp"] = now_seconds() - 1;
    auto expired = auth::jwt_sign(claims, keys->signing_key());
    EXPECT_EQ(Client(server.port(), expired).get("/api/orvex/agents").status, 401);
    claims["exp"] = now_seconds() + 60;
    claims["typ"] = "2fa";
    EXPECT_EQ(Client(server.port(), auth::jwt_sign(claims, keys->signing_key())).get("/api/orvex/agents").status, 401)
        << "a second-factor token is not an access token";
}

TEST_F(AuthFlow, RefreshRotatesAndAReusedTokenEndsTheSignIn) {
    auto first = register_admin(server.port());
    const std::string r1 = first["refreshToken"];
    auto second = anon.post("/api/auth/refresh", {{"refreshToken", r1}});
    ASSERT_EQ(second.status, 200) << second.body;
    const std::string r2 = second.json()["refreshToken"];
    EXPECT_NE(r1, r2);
    EXPECT_EQ(second.json()["user"]["username"], kAdminName);
    EXPECT_EQ(Client(server.port(), second.json()["accessToken"]).get("/api/orvex/stats").status, 200);

    EXPECT_EQ(anon.post("/api/auth/refresh", {{"refreshToken", r1}}).status, 401) << "used once";
    EXPECT_EQ(anon.post("/api/auth/refresh", {{"refreshToken", r2}}).status, 401)
        << "reuse revoked the whole family";
    EXPECT_EQ(anon.post("/api/auth/refresh", {{"refreshToken", "made-up"}}).status, 401);
}

TEST_F(AuthFlow, SecondFactorValidate) {
    Client admin(server.port(), admin_token(server.port()));
    EXPECT_EQ(admin.get("/api/auth/2fa/status").json()["totpEnabled"], false);
    auto setup = admin.post("/api/auth/2fa/setup", nlohmann::json::object()).json();
    const std::string secret = setup["secret"];
    EXPECT_TRUE(setup["provisioningUri"].get<std::string>().starts_with("otpauth://totp/"));
    EXPECT_EQ(admin.post("/api/auth/2fa/verify-setup", {{"secret", secret}, {"code", "000000"}}).status, 400);
    auto code = auth::totp_code(secret, now_seconds());
    ASSERT_EQ(admin.post("/api/auth/2fa/verify-setup", {{"secret", secret}, {"code", code}}).status, 200);

    auto first = login(kAdminPassword).json();
    EXPECT_EQ(first["requires2FA"], true);
    EXPECT_FALSE(first.contains("accessToken"));
    const std::string partial = first["partialToken"];
    EXPECT_EQ(Client(server.port(), partial).get("/api/orvex/agents").status, 401);
    auto wrong = anon.post("/api/auth/2fa/validate", {{"partialToken", partial}, {"code", "123456"}});
    EXPECT_EQ(wrong.status, 401);
    auto ok = anon.post("/api/auth/2fa/validate",
                        {{"partialToken", partial}, {"code", auth::totp_code(secret, now_seconds())}});
    ASSERT_EQ(ok.status, 200) << ok.body;
    EXPECT_EQ(ok.json()["username"], kAdminName);
    EXPECT_EQ(ok.json()["roles"], nlohmann::json::array({"ADMIN"}));
    EXPECT_TRUE(ok.json()["refreshToken"].is_string());
}

TEST_F(AuthFlow, OrganisationsAndSwitch) {
    auto reg = register_admin(server.port());
    Client admin(server.port(), reg["accessToken"]);
    auto orgs = admin.get("/api/auth/organizations").json()["organizations"];
    ASSERT_EQ(orgs.size(), 1U);
    EXPECT_EQ(orgs[0]["memberCount"], 1);
    auto sw = admin.post("/api/auth/switch-org", {{"orgId", orgs[0]["id"]}});
    ASSERT_EQ(sw.status, 200);
    EXPECT_EQ(sw.json()["activeOrg"]["id"], orgs[0]["id"]);
    EXPECT_TRUE(sw.json()["accessToken"].is_string());
    EXPECT_EQ(admin.post("/api/auth/switch-org", {{"orgId", "not-mine"}}).status, 403);
}

}  // namespace
}  // namespace orvex::test
