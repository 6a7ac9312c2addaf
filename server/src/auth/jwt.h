#pragma once
// Compact JWTs signed with HS256.
#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace orvex::auth {

// Longer tokens are refused unread: ours are a few hundred bytes.
inline constexpr std::size_t kMaxTokenBytes = 8192;

std::string jwt_sign(const nlohmann::json& claims, std::string_view key);

// Checks the size, the signature, then the header and `exp` against now_seconds; gives the
// claims. The signature is checked before any JSON is read, and the JSON is read with the same
// depth bound as request bodies.
std::expected<nlohmann::json, std::string> jwt_verify(std::string_view token, std::string_view key,
                                                      std::int64_t now_seconds);

} // namespace orvex::auth
