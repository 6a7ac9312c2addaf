#pragma once
// Wall-clock helpers; every time the API shows is ISO-8601 UTC.
#include <cstdint>
#include <string>

namespace orvex {

std::int64_t now_ms();
std::int64_t now_seconds();
std::string iso_from_ms(std::int64_t ms);
std::string now_iso();

} // namespace orvex
