#pragma once
// Argon2id password hashes (libsodium's encoded form).
#include <expected>
#include <string>
#include <string_view>

namespace orvex::auth {

std::expected<std::string, std::string> hash_password(std::string_view password);
bool verify_password(std::string_view encoded_hash, std::string_view password);

} // namespace orvex::auth
