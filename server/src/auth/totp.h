#pragma once
// Time-based one-time codes (RFC 6238: HMAC-SHA1, 30 s steps, 6 digits) as authenticator apps use.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvex::auth {

std::string new_totp_secret();  // base32, 160 bits
std::optional<std::string> base32_decode(std::string_view text);
std::string totp_code(std::string_view secret_base32, std::int64_t unix_seconds);
// Accepts the code of the current step or one step either side (clock drift).
bool totp_verify(std::string_view secret_base32, std::string_view code, std::int64_t unix_seconds);
std::string totp_uri(std::string_view secret_base32, std::string_view username);

}  // namespace orvex::auth
