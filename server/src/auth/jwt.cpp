/*
 * Signs and checks HS256 tokens using libsodium's HMAC-SHA256. jwt_sign joins a fixed base64url
 * header, the base64url claims and a MAC over those two parts. jwt_verify recomputes that MAC over
 * everything before the last dot and compares it in constant time before decoding either JSON
 * part.
 */
#include "auth/jwt.h"

#include <array>

#include <sodium.h>

#include "util/ids.h"
#include "util/json_body.h"

namespace orvex::auth {
namespace {

// The key may be of any length; the result is 32 raw MAC bytes, not text.
std::string hmac(std::string_view data, std::string_view key) {
    std::array<unsigned char, crypto_auth_hmacsha256_BYTES> mac{};
    crypto_auth_hmacsha256_state st;
    crypto_auth_hmacsha256_init(&st, reinterpret_cast<const unsigned char*>(key.data()),
                                key.size());
    crypto_auth_hmacsha256_update(&st, reinterpret_cast<const unsigned char*>(data.data()),
                                  data.size());
    crypto_auth_hmacsha256_final(&st, mac.data());
    return std::string(reinterpret_cast<const char*>(mac.data()), mac.size());
}

} // namespace

std::string jwt_sign(const nlohmann::json& claims, std::string_view key) {
    // The header is built once because it never varies, so every token starts with the same
    // segment.
    static const std::string header = base64url_encode(R"({"alg":"HS256","typ":"JWT"})");
    std::string signing_input = header + "." + base64url_encode(claims.dump());
    return signing_input + "." + base64url_encode(hmac(signing_input, key));
}

std::expected<nlohmann::json, std::string> jwt_verify(std::string_view token, std::string_view key,
                                                      std::int64_t now_seconds) {
    if (token.size() > kMaxTokenBytes) return std::unexpected("token is too long");
    auto first = token.find('.');
    auto last = token.rfind('.');
    // When first equals last there is exactly one dot, so the token cannot have three parts.
    if (first == std::string_view::npos || first == last) {
        return std::unexpected("token is not a JWT");
    }
    auto expected_mac = hmac(token.substr(0, last), key);
    auto given_mac = base64url_decode(token.substr(last + 1));
    if (given_mac.size() != expected_mac.size() ||
        sodium_memcmp(given_mac.data(), expected_mac.data(), given_mac.size()) != 0) {
        return std::unexpected("token signature is invalid");
    }
    auto header = parse_json_limited(base64url_decode(token.substr(0, first)));
    // Only HS256 is accepted, so a header naming any other algorithm is refused even when the MAC
    // matches.
    if (!header || !header->is_object() || header->value("alg", nlohmann::json()) != "HS256") {
        return std::unexpected("token algorithm is not HS256");
    }
    auto claims = parse_json_limited(base64url_decode(token.substr(first + 1, last - first - 1)));
    if (!claims || !claims->is_object() || !claims->contains("exp") ||
        !(*claims)["exp"].is_number_integer()) {
        return std::unexpected("token has no expiry");
    }
    // Expiry is exclusive: a token whose exp equals now_seconds is already expired.
    if ((*claims)["exp"].get<std::int64_t>() <= now_seconds) {
        return std::unexpected("token has expired");
    }
    return std::move(*claims);
}

} // namespace orvex::auth
