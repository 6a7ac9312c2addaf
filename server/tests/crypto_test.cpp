// Token signing, second-factor codes, sealing and the sign-in throttle.
#include <array>

#include <gtest/gtest.h>
#include <sodium.h>
#include <string>
#include <utility>
#include <vector>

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
    // sodium_init runs once before the suite's tests, and a negative result fails the setup.
    static void SetUpTestSuite() { ASSERT_GE(sodium_init(), 0); }
};

// The token's exp is 2000. Verification at 1999 succeeds and at 2000 fails, so the moment of exp
// already counts as expired. The forged token keeps the real header and signature but swaps the
// payload. The second token names alg none and has an empty signature. Both must be refused, as
// must a string with no dots.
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
    auto none =
        base64url_encode(R"({"alg":"none"})") + "." + base64url_encode(R"({"exp":9999})") + ".";
    EXPECT_FALSE(jwt_verify(none, key, 1000));
    EXPECT_FALSE(jwt_verify("garbage", key, 1000));
}

// Signed with the right key, so only the size and the JSON inside decide.
std::string signed_token(const std::string& header, const std::string& payload,
                         const std::string& key) {
    // Computes an HMAC-SHA256 with libsodium over the base64url header and payload joined by a
    // dot, so the signature is valid for key.
    const auto input = base64url_encode(header) + "." + base64url_encode(payload);
    std::array<unsigned char, crypto_auth_hmacsha256_BYTES> mac{};
    crypto_auth_hmacsha256_state st;
    crypto_auth_hmacsha256_init(&st, reinterpret_cast<const unsigned char*>(key.data()),
                                key.size());
    crypto_auth_hmacsha256_update(&st, reinterpret_cast<const unsigned char*>(input.data()),
                                  input.size());
    crypto_auth_hmacsha256_final(&st, mac.data());
    return input + "." +
           base64url_encode(std::string(reinterpret_cast<const char*>(mac.data()), mac.size()));
}

// Wraps inner in depth pairs of brackets; for example, nested(3, "2000") gives [[[2000]]].
std::string nested(int depth, const std::string& inner) {
    return std::string(static_cast<std::size_t>(depth), '[') + inner +
           std::string(static_cast<std::size_t>(depth), ']');
}

// Every token here is correctly signed, so only size and shape decide. A claim nested 20 deep
// passes, while 100 or more fails, as do brackets never closed, in either part. A claim of
// kMaxTokenBytes characters makes the encoded token longer than that bound. The header must be
// JSON whose alg is the text HS256, and the payload must be an object.
TEST_F(Crypto, JwtHeaderAndPayloadAreBoundedLikeRequestBodies) {
    const std::string key(32, 'k');
    const std::string hs256 = R"({"alg":"HS256","typ":"JWT"})";
    const std::string exp = R"("exp":2000)";
    const struct {
        const char* name;
        std::string header, payload;
        bool accepted;
    } cases[] = {
        {"nesting within the bound", hs256, "{" + exp + R"(,"n":)" + nested(20, "1") + "}", true},
        {"payload nested past the bound", hs256, "{" + exp + R"(,"n":)" + nested(100, "1") + "}",
         false},
        {"payload nested 100000 deep", hs256, "{" + exp + R"(,"n":)" + nested(100000, "") + "}",
         false},
        {"payload nested deep and never closed", hs256,
         "{" + exp + R"(,"n":)" + std::string(100000, '['), false},
        {"header nested 100000 deep", R"({"alg":"HS256","x":)" + nested(100000, "") + "}",
         "{" + exp + "}", false},
        {"a claim that makes the token huge", hs256,
         "{" + exp + R"(,"n":")" + std::string(kMaxTokenBytes, 'a') + R"("})", false},
        {"header is not JSON", "HS256", "{" + exp + "}", false},
        {"header names another algorithm", R"({"alg":"HS512"})", "{" + exp + "}", false},
        {"header's algorithm is not text", R"({"alg":0})", "{" + exp + "}", false},
        {"payload is not an object", hs256, nested(3, "2000"), false},
    };
    for (const auto& c : cases) {
        auto got = jwt_verify(signed_token(c.header, c.payload, key), key, 1000);
        EXPECT_EQ(got.has_value(), c.accepted) << c.name;
    }
}

TEST_F(Crypto, TotpMatchesTheReferenceVector) {
    // RFC 6238 SHA-1 secret "12345678901234567890" in base32; 59 s gives 94287082 (8 digits).
    const std::string secret = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";
    // Six-digit codes are expected, so the 8-digit reference value is compared by its last six
    // digits.
    EXPECT_EQ(totp_code(secret, 59), "287082");
    EXPECT_EQ(totp_code(secret, 1111111109), "081804");
    // A code one 30-second step late is still accepted, but three steps late is not, and a
    // five-digit code is refused.
    EXPECT_TRUE(totp_verify(secret, "287082", 59 + 30)) << "one step of drift";
    EXPECT_FALSE(totp_verify(secret, "287082", 59 + 90));
    EXPECT_FALSE(totp_verify(secret, "28708", 59));
}

// The hash must be an argon2id encoded string, which carries its own salt and parameters. That is
// why verify_password needs only the stored hash and the candidate password.
TEST_F(Crypto, PasswordsAreArgon2id) {
    auto hash = hash_password("correct horse");
    ASSERT_TRUE(hash);
    EXPECT_TRUE(hash->starts_with("$argon2id$"));
    EXPECT_TRUE(verify_password(*hash, "correct horse"));
    EXPECT_FALSE(verify_password(*hash, "wrong horse"));
}

// Two new directories give separate key sets. Loading dir1 twice must give the same keys, so the
// key file is kept and reused. Sealed text must not contain the plain secret, must open with
// dir1's keys and must fail to open with dir2's.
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
    // As the checks show, three failures lock the name for 60 seconds. Two do not lock it. At t0
    // the wait is 60 s, at t0+59 it is 1 s, and at t0+60 there is none. Other names are
    // unaffected, and record_success clears the record.
    Throttle t(3, std::chrono::minutes(15), std::chrono::seconds(60));
    auto t0 = Throttle::Clock::time_point{} + std::chrono::hours(1);
    for (int i = 0; i < 2; ++i)
        t.record_failure("u", t0);
    EXPECT_FALSE(t.retry_after("u", t0));
    t.record_failure("u", t0);
    EXPECT_EQ(t.retry_after("u", t0).value_or(0), 60);
    EXPECT_EQ(t.retry_after("u", t0 + std::chrono::seconds(59)).value_or(0), 1);
    EXPECT_FALSE(t.retry_after("u", t0 + std::chrono::seconds(60)));
    EXPECT_FALSE(t.retry_after("other", t0));
    t.record_success("u");
    EXPECT_FALSE(t.retry_after("u", t0));
}

TEST_F(Crypto, ThrottleDropsSpentRecordsAndKeepsAtMostItsCap) {
    using std::chrono::seconds;
    const auto t0 = Throttle::Clock::time_point{} + std::chrono::hours(1);
    struct Case {
        const char* name;
        std::size_t cap;
        std::vector<std::pair<std::string, seconds>> failures; // key, when after t0
        std::size_t size_after;
        std::vector<std::string> still_locked; // checked at the last failure's time
    };
    // Every case locks after 2 failures. First: "old" is spent 16 minutes later, past both its 60
    // s lock and its 15-minute window, so only "new" is left. Second: "a" is still locked 30 s
    // later and stays beside "b". Third, with a cap of 2: "a" failing again at 2 s becomes the
    // most recent, so "c" evicts "b". Fourth: repeated failures of the one kept name never need
    // eviction.
    const std::vector<Case> cases = {
        {"a spent record is dropped when a new name fails",
         100,
         {{"old", seconds(0)}, {"old", seconds(0)}, {"new", seconds(16 * 60)}},
         1,
         {}},
        {"a record inside its window stays",
         100,
         {{"a", seconds(0)}, {"a", seconds(0)}, {"b", seconds(30)}},
         2,
         {"a"}},
        {"the cap drops the least recently failed name",
         2,
         {{"a", seconds(0)},
          {"a", seconds(0)},
          {"b", seconds(1)},
          {"b", seconds(1)},
          {"a", seconds(2)},
          {"c", seconds(3)}},
         2,
         {"a"}},
        {"failing again on a kept name needs no room",
         1,
         {{"a", seconds(0)}, {"a", seconds(1)}, {"a", seconds(2)}},
         1,
         {"a"}},
    };
    for (const auto& c : cases) {
        Throttle t(2, std::chrono::minutes(15), seconds(60), c.cap);
        auto last = t0;
        // last follows the time of the latest failure, which is when still_locked is checked.
        for (const auto& [key, at] : c.failures)
            t.record_failure(key, last = t0 + at);
        EXPECT_EQ(t.size(), c.size_after) << c.name;
        for (const auto& key : c.still_locked)
            EXPECT_TRUE(t.retry_after(key, last)) << c.name << ": " << key;
    }
    // The dropped name of the cap case starts afresh: one failure does not lock it again.
    Throttle capped(2, std::chrono::minutes(15), seconds(60), 2);
    // "b" is locked by two failures, then "a" and "c" arrive under a cap of 2. "c" evicts "b" as
    // the least recently failed, so "b" is no longer locked at t0+2, and "c", with a single
    // failure, is not locked either.
    capped.record_failure("b", t0);
    capped.record_failure("b", t0);
    capped.record_failure("a", t0 + seconds(1));
    capped.record_failure("c", t0 + seconds(2));
    EXPECT_FALSE(capped.retry_after("b", t0 + seconds(2)));
    EXPECT_FALSE(capped.retry_after("c", t0 + seconds(2)));
}

} // namespace
} // namespace orvex::auth
