// What a downloaded package says about itself. The signature binds the bytes, not the version
// the manifest advertises, so before installing, the version the package carries (a deb's
// control file, an rpm's header) and the names in the signed trusted comment must agree with
// the offer.
#pragma once

#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "update/installer.h"

namespace orvex::update {

// The Version field of a deb's control file (read from control.tar.* inside the ar archive).
std::expected<std::string, std::string> deb_package_version(std::span<const unsigned char> deb);

// The VERSION tag of an rpm's main header.
std::expected<std::string, std::string> rpm_package_version(std::span<const unsigned char> rpm);

// Whether a package's own version text names the offered semantic version: a deb epoch ("1:")
// is dropped and "~" stands for the pre-release's "-" (package managers reserve "-").
bool package_version_matches(std::string_view package_version, std::string_view offered);

// deb and rpm: the carried version must match `offered`. An AppImage records no version that
// is read here; its version is bound only by the trusted comment.
std::expected<void, std::string> check_package_version(BundleKind kind,
                                                       std::span<const unsigned char> package,
                                                       std::string_view offered);

// The trusted comment's tab-separated "key:value" fields: a `version` must match `offered`, a
// `file` must be the last segment of the download address. Absent fields are not required.
std::expected<void, std::string> check_trusted_comment(std::string_view trusted_comment,
                                                       std::string_view offered,
                                                       std::string_view download_url);

} // namespace orvex::update
