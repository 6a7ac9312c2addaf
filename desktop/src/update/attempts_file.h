// The update guard's attempts file: {"attempts":[<ms since the epoch>,...]}, compact, with
// 128-bit unsigned elements.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::update {

using u128 = unsigned __int128;

std::string u128_to_string(u128 value);

// The attempts, in file order; nothing when the text is not an object with exactly one
// `attempts` array of non-negative integers below 2^128 (other keys ignored, none repeated).
std::optional<std::vector<u128>> parse_attempts_file(std::string_view text);

// {"attempts":[1,2,3]}: no whitespace, no trailing newline.
std::string serialize_attempts(const std::vector<u128>& attempts);

} // namespace orvex::update
