// The updater: asks the update endpoints for a newer release, downloads and verifies its
// package, and installs it. It knows nothing of the update guard.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "update/http.h"
#include "update/manifest.h"
#include "update/semver.h"

namespace orvex::update {

struct UpdaterConfig {
    std::vector<std::string>
        endpoints;               // https, tried in order; placeholders {{current_version}} ...
    std::string pubkey;          // base64 of a minisign public-key file
    std::string current_version; // a semantic version
    std::string bundle_kind;     // deb, rpm, appimage or unknown
    std::filesystem::path appimage_path; // the running AppImage, for that kind
    TransferLimits limits;
};

struct OfferedUpdate {
    std::string version; // canonical text of the manifest's version
    std::string download_url;
    std::string signature;
    Manifest manifest;
};

// "x86_64", "x86", "arm" or "aarch64": the architecture this program was built for.
std::string_view current_arch();

// Replaces {{current_version}}, {{target}}, {{arch}} and {{bundle_type}}, plain or percent-encoded.
std::string substitute_placeholders(std::string_view endpoint, std::string_view current_version,
                                    std::string_view arch, std::string_view bundle_kind);

// A downloaded package's bytes as the verifier and the installers take them.
inline std::span<const unsigned char> package_bytes(const std::string& package) {
    return {reinterpret_cast<const unsigned char*>(package.data()), package.size()};
}

class Updater {
public:
    // Fails without endpoints, with an endpoint that is not https, or with a current version
    // that is not a semantic version.
    static std::expected<Updater, std::string> create(UpdaterConfig config,
                                                      HttpGet http = curl_get);

    const std::string& current_version() const { return current_text_; }

    // Nothing when the endpoint answers 204 or offers nothing newer than the current version.
    std::expected<std::optional<OfferedUpdate>, std::string> check() const;

    // The package bytes, verified against the update's signature with the configured key, with
    // the trusted comment's names and the package's own version matching the offer.
    std::expected<std::string, std::string> download(const OfferedUpdate& update) const;

    std::expected<void, std::string> install(std::span<const unsigned char> package) const;

private:
    Updater(UpdaterConfig config, HttpGet http, SemVer current);
    std::string user_agent() const;
    HttpRequest request(std::string url, std::string accept, bool package) const;

    UpdaterConfig config_;
    HttpGet http_;
    SemVer current_;
    std::string current_text_;
};

} // namespace orvex::update
