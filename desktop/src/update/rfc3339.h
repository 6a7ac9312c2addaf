// RFC 3339 date-time check for the manifest's `pub_date`.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace orvex::update {

// "2026-12-14T13:36:21Z", "2026-12-14T13:36:21.5+01:00"; the error says what is wrong.
std::expected<void, std::string> check_rfc3339(std::string_view text);

} // namespace orvex::update
