#pragma once
// Reading request bodies: a body that is not a JSON object is the caller's 400.
#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace orvex {

// Arrays and objects may nest this deep in anything a client sends; deeper is refused.
inline constexpr int kMaxJsonDepth = 64;

// Any JSON value from a client: refused when malformed or nested deeper than kMaxJsonDepth.
std::expected<nlohmann::json, std::string> parse_json_limited(std::string_view text);

// An empty body reads as {} (the console posts bodiless requests with a JSON content type).
std::expected<nlohmann::json, std::string> parse_json_object(std::string_view body);

// Member `key` as text, or `fallback` when absent or not a string.
std::string str_member(const nlohmann::json& obj, std::string_view key, std::string fallback = {});

// Text without leading and trailing blanks, tabs and line breaks.
std::string trimmed(std::string_view text);

} // namespace orvex
