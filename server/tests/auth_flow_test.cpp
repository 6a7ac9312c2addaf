// Sign-in from a fresh installation to refresh, expiry, throttling and the second factor.
#include <array>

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

// gtest builds the fixture anew for each test, so each test gets its own `ServerProcess`. The
// first test relies on the server starting with no accounts.
class AuthFlow : public ::testing::Test {
protected:
    // Runs once per suite, before the libsodium HMAC calls that the token tests make.
    static void SetUpTestSuite() { ASSERT_GE(sodium_init(), 0); }
    ServerProcess server;
    // Declared after `server`, so it is built after the server and can take its port.
    Client anon{server.port()};

    HttpResponse login(const std::string& password) {
        return anon.post("/api/auth/login", {{"username", kAdminName}, {"password", password}});
    }
};

// Decodes the middle segment of a JWT without checking the signature. For `h.p.s`, `first` is 1
// and `last` is 3, so `substr(2, 1)` yields `p`.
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
    // The access token expires about 900 s after issue, with 5 s allowed for the round trip.
    EXPECT_NEAR(claims["exp"].get<double>() - static_cast<double>(now_seconds()), 900.0, 5.0);
    EXPECT_EQ(anon.get("/api/auth/users-exist").json()["exists"], true);

    auto again =
        anon.post("/api/auth/register", {{"username", "second"}, {"password", "another-pass"}});
    EXPECT_EQ(again.status, 409);
    EXPECT_NE(again.json()["error"].get<std::string>().find("already exists"), std::string::npos);
    // A short password is refused with 400, not 409.
    EXPECT_EQ(anon.post("/api/auth/register", {{"username", "x"}, {"password", "short"}}).status,
              400);
}

TEST_F(AuthFlow, LoginWrongPasswordAndThrottling) {
    register_admin(server.port());
    auto ok = login(kAdminPassword);
    ASSERT_EQ(ok.status, 200);
    EXPECT_TRUE(ok.json()["accessToken"].is_string());
    EXPECT_EQ(ok.json()["userId"], ok.json()["user"]["id"]);
    // An unknown user answers 401, just as a wrong password does.
    EXPECT_EQ(
        anon.post("/api/auth/login", {{"username", "nobody"}, {"password", "whatever1"}}).status,
        401);
    // Five wrong passwords lock the account.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(login("wrong-password").status, 401) << i;
    auto limited = login(kAdminPassword);
    EXPECT_EQ(limited.status, 429) << "locked even with the right password";
    EXPECT_GE(std::stoi(limited.header("retry-after")), 1);
    EXPECT_GE(limited.json()["retryAfterSeconds"].get<int>(), 1);
}

// A name of 64 characters reaches the credential check, answers 401 and counts toward the lock.
// Longer names are refused with 400 before that check.
TEST_F(AuthFlow, OverlongUserNamesAreRefusedBeforeTheThrottle) {
    register_admin(server.port());
    const struct {
        std::string username;
        int status;
    } cases[] = {
        {std::string(64, 'u'), 401},
        {std::string(65, 'u'), 400},
        {std::string(4096, 'u'), 400},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < 6; ++i) {
            auto res = anon.post("/api/auth/login",
                                 {{"username", c.username}, {"password", "wrong-password"}});
            // The 64-character name is throttled after five failures; a longer one never is.
            const int want = c.status == 401 && i == 5 ? 429 : c.status;
            EXPECT_EQ(res.status, want) << c.username.size() << " chars, attempt " << i;
        }
    }
}

TEST_F(AuthFlow, ProtectedRoutesNeedAValidUnexpiredToken) {
    auto token = admin_token(server.port());
    EXPECT_EQ(anon.get("/api/orvex/agents").status, 401);
    EXPECT_EQ(Client(server.port(), token).get("/api/orvex/agents").status, 200);
    // An appended character breaks the signature.
    EXPECT_EQ(Client(server.port(), token + "x").get("/api/orvex/agents").status, 401);

    // Loads the key from the server's data directory, so tokens signed here carry the
    // installation's own key and differ only in their claims.
    auto keys = auth::Keys::load_or_create(server.data_dir());
    ASSERT_TRUE(keys);
    auto claims = jwt_payload(token);
    claims["exp"] = now_seconds() - 1;
    auto expired = auth::jwt_sign(claims, keys->signing_key());
    // Even with a valid signature, the past `exp` gets 401.
    EXPECT_EQ(Client(server.port(), expired).get("/api/orvex/agents").status, 401);
    claims["exp"] = now_seconds() + 60;
    claims["typ"] = "2fa";
    EXPECT_EQ(Client(server.port(), auth::jwt_sign(claims, keys->signing_key()))
                  .get("/api/orvex/agents")
                  .status,
              401)
        << "a second-factor token is not an access token";
}

// Tokens signed with the installation's own key, so only their JSON and size are refused.
TEST_F(AuthFlow, DeeplyNestedOrHugeTokensAre401AndTheServerLives) {
    // Builds HS256 tokens by hand so that the header and payload can be any text. The first
    // assertion below confirms that the server accepts an unaltered token made this way.
    auto claims = jwt_payload(admin_token(server.port()));
    auto keys = auth::Keys::load_or_create(server.data_dir());
    ASSERT_TRUE(keys);
    const auto sign = [&](const std::string& header, const std::string& payload) {
        const auto input = base64url_encode(header) + "." + base64url_encode(payload);
        std::array<unsigned char, crypto_auth_hmacsha256_BYTES> mac{};
        const auto& key = keys->signing_key();
        crypto_auth_hmacsha256_state st;
        crypto_auth_hmacsha256_init(&st, reinterpret_cast<const unsigned char*>(key.data()),
                                    key.size());
        crypto_auth_hmacsha256_update(&st, reinterpret_cast<const unsigned char*>(input.data()),
                                      input.size());
        crypto_auth_hmacsha256_final(&st, mac.data());
        return input + "." + base64url_encode(std::string(mac.begin(), mac.end()));
    };
    const auto payload = claims.dump();
    // 5000 opening brackets, 5000 closing ones, then a brace that closes the object the payload
    // prefix left open.
    const auto deep = std::string(5000, '[') + std::string(5000, ']') + "}";
    const struct {
        const char* name;
        std::string token;
    } cases[] = {
        {"payload nested deep",
         sign(R"({"alg":"HS256"})", payload.substr(0, payload.size() - 1) + R"(,"n":)" + deep)},
        {"header nested deep", sign(R"({"alg":"HS256","n":)" + deep, payload)},
        {"huge", sign(R"({"alg":"HS256"})", payload.substr(0, payload.size() - 1) + R"(,"n":")" +
                                                std::string(12000, 'a') + R"("})")},
    };
    ASSERT_EQ(
        Client(server.port(), sign(R"({"alg":"HS256"})", payload)).get("/api/orvex/agents").status,
        200)
        << "the helper signs as the server does";
    for (const auto& c : cases) {
        EXPECT_EQ(Client(server.port(), c.token).get("/api/orvex/agents").status, 401) << c.name;
        // The version route must still answer after each refused token.
        EXPECT_EQ(anon.get("/api/orvex/version").status, 200) << "alive after " << c.name;
    }
}

TEST_F(AuthFlow, RefreshRotatesAndAReusedTokenEndsTheSignIn) {
    auto first = register_admin(server.port());
    // Refresh tokens are single-use. A second use of r1 revokes the whole family, so r2, which was
    // never used, stops working as well.
    const std::string r1 = first["refreshToken"];
    auto second = anon.post("/api/auth/refresh", {{"refreshToken", r1}});
    ASSERT_EQ(second.status, 200) << second.body;
    const std::string r2 = second.json()["refreshToken"];
    EXPECT_NE(r1, r2);
    EXPECT_EQ(second.json()["user"]["username"], kAdminName);
    EXPECT_EQ(Client(server.port(), second.json()["accessToken"]).get("/api/orvex/stats").status,
              200);

    EXPECT_EQ(anon.post("/api/auth/refresh", {{"refreshToken", r1}}).status, 401) << "used once";
    EXPECT_EQ(anon.post("/api/auth/refresh", {{"refreshToken", r2}}).status, 401)
        << "reuse revoked the whole family";
    // An unknown refresh token answers 401.
    EXPECT_EQ(anon.post("/api/auth/refresh", {{"refreshToken", "made-up"}}).status, 401);
}

// Each case signs in twice. The logout must end the first sign-in's live refresh token while the
// second sign-in's token still refreshes.
TEST_F(AuthFlow, LogoutEndsOnlyThatSignIn) {
    register_admin(server.port());
    const struct {
        const char* name;
        bool send_refresh;
        bool send_bearer;
        bool switch_org_first; // the bearer then comes from the switch-org answer
        bool rotate_first;     // a refresh first: the live refresh token is the rotated one
    } cases[] = {
        {"refresh token in the body", true, false, false, false},
        {"bearer token only", false, true, false, false},
        {"bearer token after an organisation switch", false, true, true, false},
        {"both", true, true, false, false},
        {"the sign-in's first bearer after a refresh rotated its token", false, true, false, true},
    };
    for (const auto& c : cases) {
        auto mine = login(kAdminPassword).json();
        auto other = login(kAdminPassword).json();
        std::string access = mine["accessToken"];
        std::string live = mine["refreshToken"];
        // After a rotation, `live` is the new refresh token, but the bearer sent is still the
        // sign-in's first access token.
        if (c.rotate_first) {
            auto rotated = anon.post("/api/auth/refresh", {{"refreshToken", live}});
            ASSERT_EQ(rotated.status, 200) << c.name;
            live = rotated.json()["refreshToken"];
        }
        if (c.switch_org_first) {
            auto sw = Client(server.port(), access)
                          .post("/api/auth/switch-org", {{"orgId", mine["activeOrg"]["id"]}});
            ASSERT_EQ(sw.status, 200) << c.name;
            access = sw.json()["accessToken"];
        }
        // An empty string sends no bearer.
        Client out(server.port(), c.send_bearer ? access : "");
        nlohmann::json body = nlohmann::json::object();
        // Sends the sign-in's original refresh token.
        if (c.send_refresh) body["refreshToken"] = mine["refreshToken"];
        EXPECT_EQ(out.post("/api/auth/logout", body).status, 204) << c.name;
        EXPECT_EQ(anon.post("/api/auth/refresh", {{"refreshToken", live}}).status, 401) << c.name;
        EXPECT_EQ(anon.post("/api/auth/refresh", {{"refreshToken", other["refreshToken"]}}).status,
                  200)
            << c.name << ": another sign-in of the same account goes on";
    }
    // A logout with neither token answers 400, and one with an unknown refresh token still answers
    // 204.
    EXPECT_EQ(anon.post("/api/auth/logout", nlohmann::json::object()).status, 400);
    EXPECT_EQ(anon.post("/api/auth/logout", {{"refreshToken", "made-up"}}).status, 204);
}

TEST_F(AuthFlow, SecondFactorValidate) {
    Client admin(server.port(), admin_token(server.port()));
    EXPECT_EQ(admin.get("/api/auth/2fa/status").json()["totpEnabled"], false);
    auto setup = admin.post("/api/auth/2fa/setup", nlohmann::json::object()).json();
    const std::string secret = setup["secret"];
    EXPECT_TRUE(setup["provisioningUri"].get<std::string>().starts_with("otpauth://totp/"));
    EXPECT_EQ(
        admin.post("/api/auth/2fa/verify-setup", {{"secret", secret}, {"code", "000000"}}).status,
        400);
    auto code = auth::totp_code(secret, now_seconds());
    ASSERT_EQ(admin.post("/api/auth/2fa/verify-setup", {{"secret", secret}, {"code", code}}).status,
              200);

    auto first = login(kAdminPassword).json();
    // With the factor on, login returns a `partialToken` and no access token, and the protected
    // route refuses the partial token.
    EXPECT_EQ(first["requires2FA"], true);
    EXPECT_FALSE(first.contains("accessToken"));
    const std::string partial = first["partialToken"];
    EXPECT_EQ(Client(server.port(), partial).get("/api/orvex/agents").status, 401);
    auto wrong =
        anon.post("/api/auth/2fa/validate", {{"partialToken", partial}, {"code", "123456"}});
    EXPECT_EQ(wrong.status, 401);
    // The set-up took this step's code; the next step's is within the accepted drift.
    auto ok = anon.post(
        "/api/auth/2fa/validate",
        {{"partialToken", partial}, {"code", auth::totp_code(secret, now_seconds() + 30)}});
    ASSERT_EQ(ok.status, 200) << ok.body;
    EXPECT_EQ(ok.json()["username"], kAdminName);
    EXPECT_EQ(ok.json()["roles"], nlohmann::json::array({"ADMIN"}));
    EXPECT_TRUE(ok.json()["refreshToken"].is_string());
}

TEST_F(AuthFlow, SecondFactorCodesWorkOnceAndEveryCodeRouteIsThrottled) {
    Client admin(server.port(), admin_token(server.port()));
    const std::string secret =
        admin.post("/api/auth/2fa/setup", nlohmann::json::object()).json()["secret"];
    const auto now = now_seconds();
    // Code for the step `steps` × 30 s away from `now`. Set-up used step −1, which then counts as
    // already used.
    const auto code_at = [&](int steps) { return auth::totp_code(secret, now + steps * 30); };
    ASSERT_EQ(admin.post("/api/auth/2fa/verify-setup", {{"secret", secret}, {"code", code_at(-1)}})
                  .status,
              200);

    const std::string partial = login(kAdminPassword).json()["partialToken"];
    const auto validate = [&](const std::string& code) {
        return anon.post("/api/auth/2fa/validate", {{"partialToken", partial}, {"code", code}})
            .status;
    };
    EXPECT_EQ(validate(code_at(-1)), 401) << "the set-up's code again";
    // Step 0 is newer than the one used at set-up, so it is accepted once.
    EXPECT_EQ(validate(code_at(0)), 200);
    EXPECT_EQ(validate(code_at(0)), 401) << "the same code replayed";
    EXPECT_EQ(validate(code_at(-1)), 401) << "an older step after a newer one";
    EXPECT_EQ(admin.post("/api/auth/2fa/disable", {{"code", code_at(0)}}).status, 400)
        << "replayed to disable";

    // The three refused replays count as failures: two wrong codes to disable make five and
    // lock the account's codes, also for the sign-in route.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(admin.post("/api/auth/2fa/disable", {{"code", "000000"}}).status, 400) << i;
    }
    // Once codes are locked, even an unused step-1 code gets 429, on the disable route and on
    // validate alike. The factor stays enabled.
    EXPECT_EQ(admin.post("/api/auth/2fa/disable", {{"code", code_at(1)}}).status, 429);
    EXPECT_EQ(validate(code_at(1)), 429);
    EXPECT_EQ(admin.get("/api/auth/2fa/status").json()["totpEnabled"], true);
}

// Five wrong set-up codes lock set-up. A correct code then gets 429 with a positive
// `retryAfterSeconds`, and the factor stays off.
TEST_F(AuthFlow, SecondFactorSetUpIsThrottled) {
    Client admin(server.port(), admin_token(server.port()));
    const std::string secret =
        admin.post("/api/auth/2fa/setup", nlohmann::json::object()).json()["secret"];
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(admin.post("/api/auth/2fa/verify-setup", {{"secret", secret}, {"code", "000000"}})
                      .status,
                  400)
            << i;
    }
    auto locked =
        admin.post("/api/auth/2fa/verify-setup",
                   {{"secret", secret}, {"code", auth::totp_code(secret, now_seconds())}});
    EXPECT_EQ(locked.status, 429);
    EXPECT_GE(locked.json()["retryAfterSeconds"].get<int>(), 1);
    EXPECT_EQ(admin.get("/api/auth/2fa/status").json()["totpEnabled"], false);
}

// A new account holds one organisation with one member. Switching to it returns a new access
// token, and an organisation the user does not belong to answers 403.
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

} // namespace
} // namespace orvex::test
