// Version texts as the update guard sees them: the numeric core of a version and a numeric
// order between two of them. Pre-release and build suffixes never influence either.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvex::update {

enum class VersionOrder { less, equal, greater };

// Trims leading and trailing Unicode white space (UTF-8).
std::string_view trim_whitespace(std::string_view text);

// " V2.7.9-rc.1+build.5 " -> "2.7.9"; "2.7.9.0" -> "2.7.9"; anything else stays as it is.
std::string normalize(std::string_view version);

// Numeric, component by component, missing components counting as 0 ("1.2" == "1.2.0").
// Nothing when either side is empty or has a component that is not a u64 in decimal.
std::optional<VersionOrder> compare_versions(std::string_view a, std::string_view b);

} // namespace orvex::update
