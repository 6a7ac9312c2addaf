// Token signing, second-factor codes, sealing and the sign-in throttle.
#include <gtest/gtest.h>
#include <sodium.h>

#include "auth/jwt.h"
#include "auth/keys.h"
#include "auth/password.h"
#include "auth/throttle.h"
#include "auth/totp.h"
#include "util/ids.h"

namespace orvex::auth {
namespace {

class Crypto : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_GE(sodium_init(), 0); }
};

TEST_F(Crypto, JwtRoundTripAndRefusals) {
    const std::string key(32, 'k');
    auto token = jwt_sign({{"sub", "u1"}, {"exp", 2000}}, key);
    auto ok = jwt_verify(token, key, 1999);
    ASSERT_TRUE(ok) << ok.error();
    EXPECT_EQ((*ok)["sub"], "u1");
    EXPECT_FALSE(jwt_verify(token, key, 2000)) << "expired at exp";
    EXPECT_FALSE(jwt_verify(token, std::string(32, 'x'), 1000)) << "other key";
    auto dot = token.find('.');
    auto forged = token.substr(0, dot + 1) + base64url_encode(R"({"sub":"admin","exp":9999})") +
                  token.substr(token.rfind('.'));
    EXPECT_FALSE(jwt_verify(forged, key, 1000)) << "changed payload";
    auto none = base64url_encode(R"({"alg":"none"})") + "." + base64url_encode(R"({"exp":9999})") + ".";
    EXPECT_FALSE(jwt_verify(none, key, 1000));
    EXPECT_FALSE(jwt_verify("garbage", key, 1000));
}

TEST_F(Crypto, TotpMatchesTheReferenceVector) {
    // RFC 6238 SHA-1 secret "12345678901234567890" in base32; 59 s gives 94287082 (8 digits).
    const std::string secret = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";
    EXPECT_EQ(totp_code(secret, 59), "287082");
    EXPECT_EQ(totp_code(secret, 1111111109), "081804");
    EXPECT_TRUE(totp_verify(secret, "287082", 59 + 30)) << "one step of drift";
    EXPECT_FALSE(totp_verify(secret, "287082", 59 + 90));
    EXPECT_FALSE(totp_verify(secret, "28708", 59));
}

TEST_F(Crypto, PasswordsAreArgon2id) {
    auto hash = hash_password("correct horse");
    ASSERT_TRUE(hash);
    EXPECT_TRUE(hash->starts_with("$argon2id$"));
    EXPECT_TRUE(verify_password(*hash, "correct horse"));
    EXPECT_FALSE(verify_password(*hash, "wrong horse"));
}

TEST_F(Crypto, SealedSecretsOpenOnlyWithTheirDataDirectorysKey) {
    auto dir1 = std::filesystem::temp_directory_path() / ("orvex-keys-" + random_token(6));
    auto dir2 = std::filesystem::temp_directory_path() / ("orvex-keys-" + random_token(6));
    std::filesystem::create_directories(dir1);
    std::filesystem::create_directories(dir2);
    auto k1 = Keys::load_or_create(dir1);
    auto k1again = Keys::load_or_create(dir1);
    auto k2 = Keys::load_or_create(dir2);
    ASSERT_TRUE(k1 && k1again && k2);
    auto perms = std::filesystem::status(Keys::secret_file(dir1)).permissions();
    EXPECT_EQ(perms & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    auto sealed = k1->seal("sk-secret");
    EXPECT_EQ(sealed.find("sk-secret"), std::string::npos);
    EXPECT_EQ(k1again->open(sealed).value_or(""), "sk-secret");
    EXPECT_FALSE(k2->open(sealed));
    EXPECT_EQ(k1->signing_key(), k1again->signing_key());
    std::filesystem::remove_all(dir1);
    std::filesystem::remove_all(dir2);
}

TEST_F(Crypto, ThrottleLocksAfterRepeatedFailuresAndClearsOnSuccess) {
    Throttle t(3, std::chrono::minutes(15), std::chrono::seconds(60));
    auto t0 = Throttle::Clock::time_point{} + std::chrono::hours(1);
    for (int i = 0; i < 2; ++i) t.record_failure("u", t0);
    EXPECT_FALSE(t.retry_after("u", t0));
    t.record_failure("u", t0);
    EXPECT_EQ(t.retry_after("u", t0).value_or(0), 60);
    EXPECT_EQ(t.retry_after("u", t0 + std::chrono::seconds(59)).value_or(0), 1);
    EXPECT_FALSE(t.retry_after("u", t0 + std::chrono::seconds(60)));
    EXPECT_FALSE(t.retry_after("other", t0));
    t.record_success("u");
    EXPECT_FALSE(t.retry_after("u", t0));
}

}  // namespace
}  // namespace orvex::auth
