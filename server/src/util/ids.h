#pragma once
// Random identifiers and tokens from libsodium's generator.
#include <string>
#include <string_view>

namespace orvex {

std::string new_uuid();
// `bytes` random bytes, base64url without padding.
std::string random_token(std::size_t bytes = 32);
std::string base64url_encode(std::string_view raw);
std::string base64url_decode(std::string_view text); // empty on malformed input
std::string sha256_hex(std::string_view data);
// Lower-case, dashes for runs of other characters: "My Team!" -> "my-team".
std::string slugify(std::string_view name);

} // namespace orvex
