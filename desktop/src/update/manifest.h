// The update manifest served by the update endpoint, and the choice of this machine's package.
#pragma once

#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "update/semver.h"

namespace orvex::update {

struct PackageEntry {
    std::string url;
    std::string signature; // base64 of a minisign signature file
};

struct Manifest {
    SemVer version;
    std::optional<std::string> notes;
    std::optional<std::string> pub_date;
    // Static form: platform key -> package. Dynamic form: one package for every platform.
    std::map<std::string, PackageEntry, std::less<>> platforms;
    std::optional<PackageEntry> single;
    nlohmann::json raw;
};

std::expected<Manifest, std::string> parse_manifest(std::string_view body);

// "linux-x86_64-deb" then "linux-x86_64" (the first only for a known bundle kind).
std::expected<PackageEntry, std::string> choose_package(const Manifest& manifest,
                                                        std::string_view os, std::string_view arch,
                                                        std::string_view bundle_kind);

} // namespace orvex::update
