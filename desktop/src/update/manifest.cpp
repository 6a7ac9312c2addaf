/*
 * Turns the update endpoint's JSON answer into a Manifest and picks the package for this machine.
 * parse_manifest reads the version, the optional notes and pub_date, and then the packages, in
 * that order, and returns the first error it meets. The parsed object is kept whole in raw.
 * read_packages chooses between the static form, a platforms object keyed by platform, and the
 * dynamic form, a top-level url and signature. choose_package returns the single package when
 * there is one, and otherwise looks up platform keys built from os, arch and bundle kind.
 */
#include "update/manifest.h"

#include <vector>

#include <fmt/format.h>

#include "update/rfc3339.h"

namespace orvex::update {
namespace {

using nlohmann::json;

// An optional string member: absent or null is nothing; another type is an error.
std::expected<std::optional<std::string>, std::string> optional_string(const json& obj,
                                                                       const char* key) {
    const auto it = obj.find(key);
    // Null counts as absent, so a member written as null is accepted the same as a missing one.
    if (it == obj.end() || it->is_null()) return std::optional<std::string>{};
    if (!it->is_string())
        return std::unexpected(fmt::format("invalid type for `{}`: expected a string", key));
    return std::optional<std::string>{it->get<std::string>()};
}

std::expected<SemVer, std::string> read_version(const json& obj) {
    // The version may arrive as either `version` or `name`; having both is rejected as a
    // duplicate, and having neither as missing.
    const bool has_version = obj.contains("version"), has_name = obj.contains("name");
    if (has_version && has_name) return std::unexpected("duplicate field `version`");
    if (!has_version && !has_name) return std::unexpected("missing field `version`");
    const json& value = has_version ? obj["version"] : obj["name"];
    if (!value.is_string()) return std::unexpected("invalid type for `version`: expected a string");
    std::string_view text = value.get_ref<const std::string&>();
    // Every leading 'v' is removed, so "v1.2.0" and "vv1.2.0" both parse as 1.2.0.
    while (text.starts_with('v'))
        text.remove_prefix(1);
    auto v = parse_semver(text);
    if (!v) return std::unexpected("invalid value for `version`: " + v.error());
    return v;
}

std::optional<PackageEntry> package_of(const json& entry) {
    // An entry that is not an object, or that lacks a string url and signature, is skipped instead
    // of failing the whole manifest.
    if (!entry.is_object()) return std::nullopt;
    const auto url = entry.find("url");
    const auto sig = entry.find("signature");
    if (url == entry.end() || sig == entry.end() || !url->is_string() || !sig->is_string())
        return std::nullopt;
    return PackageEntry{url->get<std::string>(), sig->get<std::string>()};
}

std::expected<void, std::string> read_packages(const json& obj, Manifest& m) {
    const auto platforms = obj.find("platforms");
    // A present, non-null platforms member selects the static form, and any top-level url and
    // signature are then ignored; only an absent or null platforms falls through to the
    // single-package form.
    if (platforms != obj.end() && !platforms->is_null()) {
        if (!platforms->is_object())
            return std::unexpected("invalid type for `platforms`: expected an object");
        // Malformed entries vanish here, so a platform left out this way shows up later in
        // choose_package as not found.
        for (const auto& [key, entry] : platforms->items()) {
            if (auto p = package_of(entry)) m.platforms.emplace(key, std::move(*p));
        }
        return {};
    }
    auto url = optional_string(obj, "url");
    // A url of the wrong type also gets this "not set" message, since the optional_string error is
    // not passed on.
    if (!url || !*url)
        return std::unexpected("the `url` field was not set on the updater response");
    auto sig = optional_string(obj, "signature");
    if (!sig || !*sig)
        return std::unexpected("the `signature` field was not set on the updater response");
    m.single = PackageEntry{**url, **sig};
    return {};
}

} // namespace

std::expected<Manifest, std::string> parse_manifest(std::string_view body) {
    // With allow_exceptions false, invalid JSON yields a discarded value instead of throwing.
    json obj = json::parse(body, nullptr, false);
    if (obj.is_discarded()) return std::unexpected("the response is not JSON");
    if (!obj.is_object()) return std::unexpected("the response is not a JSON object");
    Manifest m;
    auto version = read_version(obj);
    if (!version) return std::unexpected(version.error());
    m.version = std::move(*version);
    auto notes = optional_string(obj, "notes");
    if (!notes) return std::unexpected(notes.error());
    m.notes = std::move(*notes);
    auto pub_date = optional_string(obj, "pub_date");
    if (!pub_date) return std::unexpected(pub_date.error());
    // pub_date is checked against RFC 3339 only when present, and the text is stored unchanged.
    if (*pub_date) {
        if (auto ok = check_rfc3339(**pub_date); !ok)
            return std::unexpected("invalid value for `pub_date`: " + ok.error());
    }
    m.pub_date = std::move(*pub_date);
    if (auto ok = read_packages(obj, m); !ok) return std::unexpected(ok.error());
    // raw is filled last, after every check has passed, so a returned Manifest holds the object it
    // was read from.
    m.raw = std::move(obj);
    return m;
}

std::expected<PackageEntry, std::string> choose_package(const Manifest& manifest,
                                                        std::string_view os, std::string_view arch,
                                                        std::string_view bundle_kind) {
    // A dynamic-form package is returned for any os and arch without consulting platforms.
    if (manifest.single) return *manifest.single;
    std::vector<std::string> keys;
    // For os "linux", arch "x86_64" and kind "deb" the keys are "linux-x86_64-deb" and then
    // "linux-x86_64"; with an empty or "unknown" kind only "linux-x86_64" is tried.
    if (!bundle_kind.empty() && bundle_kind != "unknown")
        keys.push_back(fmt::format("{}-{}-{}", os, arch, bundle_kind));
    keys.push_back(fmt::format("{}-{}", os, arch));
    for (const auto& key : keys) {
        if (const auto it = manifest.platforms.find(key); it != manifest.platforms.end())
            return it->second;
    }
    // The message names both keys when two were tried, and otherwise the one key.
    if (keys.size() == 2) {
        return std::unexpected(fmt::format("None of the fallback platforms `{}`/`{}` were found in "
                                           "the response `platforms` object",
                                           keys[0], keys[1]));
    }
    return std::unexpected(
        fmt::format("the platform `{}` was not found in the response `platforms` object", keys[0]));
}

} // namespace orvex::update
