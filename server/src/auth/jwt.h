#pragma once
// Compact JWTs signed with HS256.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace orvex::auth {

std::string jwt_sign(const nlohmann::json& claims, std::string_view key);

// Checks the header, the signature and `exp` against now_seconds; gives the claims.
std::expected<nlohmann::json, std::string> jwt_verify(std::string_view token, std::string_view key,
                                                      std::int64_t now_seconds);

} // namespace orvex::auth
