// Strict semantic versions (major.minor.patch, optional pre-release and build metadata) and
// their order: the updater offers a release only when its version ranks above the running one.
#pragma once

#include <compare>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace orvex::update {

struct SemVer {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::string pre;   // dot-separated identifiers, empty when none
    std::string build; // dot-separated identifiers, empty when none

    // The canonical text: "2.7.9", "2.8.0-rc.1+build.5".
    std::string to_string() const;

    // Numeric core, then pre-release (a release ranks above its pre-releases), then build
    // metadata as the last tie-break (none ranks below any).
    friend std::strong_ordering operator<=>(const SemVer& a, const SemVer& b);
    friend bool operator==(const SemVer& a, const SemVer& b) = default;
};

// "2.7.9" parses; "2.7", "02.7.9", "2.7.9-", "2.7.9-01" and " 2.7.9" do not.
std::expected<SemVer, std::string> parse_semver(std::string_view text);

} // namespace orvex::update
