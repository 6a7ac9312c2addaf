/*
 * Drives an update check, download and install against configured endpoints. create parses the
 * running version and refuses any endpoint that is not https after placeholder substitution. check
 * tries the endpoints in order until one yields a manifest, then offers a package only when the
 * manifest's version ranks above the running one. download fetches that package, verifies its
 * signature and compares the signed comment and the package's own version with the offer; install
 * hands the bytes to the installer.
 */
#include "update/updater.h"

#include <fmt/format.h>

#include "core/logging.h"
#include "update/installer.h"
#include "update/minisign.h"
#include "update/package_version.h"

namespace orvex::update {
namespace {

constexpr std::string_view os_name = "linux";
constexpr std::string_view log_target = "orvex_platform::updater";

void replace_all(std::string& text, std::string_view what, std::string_view with) {
    // The search resumes after the inserted text, so a value that itself contains the placeholder
    // is not expanded again.
    for (auto at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size())) {
        text.replace(at, what.size(), with);
    }
}

std::expected<void, std::string> check_endpoint(std::string_view endpoint,
                                                std::string_view substituted) {
    auto scheme = url_scheme(substituted);
    if (!scheme)
        return std::unexpected(fmt::format("the update endpoint `{}` is not a valid address: {}",
                                           endpoint, scheme.error()));
    if (*scheme != "https") {
        return std::unexpected(fmt::format(
            "the update endpoint `{}` does not use https, and insecure transport is not allowed",
            endpoint));
    }
    return {};
}

} // namespace

std::string_view current_arch() {
#if defined(__x86_64__)
    return "x86_64";
#elif defined(__aarch64__)
    return "aarch64";
#elif defined(__arm__)
    return "arm";
#elif defined(__i386__)
    return "x86";
#else
#error "unsupported architecture"
#endif
}

std::string substitute_placeholders(std::string_view endpoint, std::string_view current_version,
                                    std::string_view arch, std::string_view bundle_kind) {
    std::string url(endpoint);
    const std::pair<std::string_view, std::string_view> values[] = {
        {"current_version", current_version},
        {"target", os_name},
        {"arch", arch},
        {"bundle_type", bundle_kind}};
    for (const auto& [name, value] : values) {
        // The doubled braces are format escapes, so the pattern is the literal "{{name}}".
        replace_all(url, fmt::format("{{{{{}}}}}", name), value);
        replace_all(url, fmt::format("%7B%7B{}%7D%7D", name), value);
        replace_all(url, fmt::format("%7b%7b{}%7d%7d", name), value);
    }
    return url;
}

Updater::Updater(UpdaterConfig config, HttpGet http, SemVer current)
    : config_(std::move(config)), http_(std::move(http)), current_(std::move(current)),
      current_text_(current_.to_string()) {}

std::expected<Updater, std::string> Updater::create(UpdaterConfig config, HttpGet http) {
    auto current = parse_semver(config.current_version);
    if (!current) {
        return std::unexpected(fmt::format("the current version `{}` is not a semantic version: {}",
                                           config.current_version, current.error()));
    }
    if (config.endpoints.empty()) return std::unexpected("no update endpoints are configured");
    // Every endpoint is validated here, so check never meets one that failed the https test.
    for (const auto& endpoint : config.endpoints) {
        const auto url = substitute_placeholders(endpoint, current->to_string(), current_arch(),
                                                 config.bundle_kind);
        if (auto ok = check_endpoint(endpoint, url); !ok) return std::unexpected(ok.error());
    }
    return Updater(std::move(config), std::move(http), std::move(*current));
}

std::string Updater::user_agent() const {
    // current_text_ is the canonical text of the running version, computed once in the
    // constructor.
    return "kestravane-orvex-desktop-updater/" + current_text_;
}

HttpRequest Updater::request(std::string url, std::string accept, bool package) const {
    const TransferLimits& l = config_.limits;
    HttpRequest r;
    r.url = std::move(url);
    r.accept = std::move(accept);
    r.user_agent = user_agent();
    r.max_body_bytes = package ? l.package_max_bytes : l.manifest_max_bytes;
    // Package downloads get a zero total time but keep the connect and low-speed limits; manifest
    // fetches get the configured total.
    r.total_time = package ? std::chrono::seconds{0} : l.manifest_total_time;
    r.connect_timeout = l.connect_timeout;
    r.low_speed_time = l.low_speed_time;
    r.low_speed_bytes = l.low_speed_bytes;
    return r;
}

std::expected<std::optional<OfferedUpdate>, std::string> Updater::check() const {
    ensure_ca_environment();
    auto& log = orvex::log::get(log_target);
    std::optional<std::string> last_error;
    std::optional<Manifest> manifest;
    for (const auto& endpoint : config_.endpoints) {
        const auto url =
            substitute_placeholders(endpoint, current_text_, current_arch(), config_.bundle_kind);
        auto response = http_(request(url, "application/json", false));
        if (!response) {
            log.error("update endpoint request failed: {}", response.error());
            last_error = response.error();
            continue;
        }
        // 204 ends the check at once with no update; later endpoints are not tried.
        if (response->status == 204) {
            log.debug("update endpoint returned 204 No Content");
            return std::nullopt;
        }
        // A non-2xx status moves on to the next endpoint without setting last_error.
        if (response->status < 200 || response->status > 299) {
            log.error("update endpoint did not respond with a successful status code");
            continue;
        }
        auto parsed = parse_manifest(response->body);
        if (!parsed) {
            log.error("failed to deserialize update response: {}", parsed.error());
            last_error = parsed.error();
            continue;
        }
        manifest = std::move(*parsed);
        // The first manifest that parses wins.
        break;
    }
    // last_error holds the most recent transport or parse failure; the fixed message is used when
    // none was recorded.
    if (!manifest)
        return std::unexpected(
            last_error.value_or("Could not fetch a valid release JSON from the remote"));
    // Strictly greater: an equal or lower version offers nothing. 2.8.0-rc.1 is offered to 2.7.9
    // but not to 2.8.0.
    if (!(manifest->version > current_)) return std::nullopt;
    auto package = choose_package(*manifest, os_name, current_arch(), config_.bundle_kind);
    if (!package) return std::unexpected(package.error());
    return OfferedUpdate{manifest->version.to_string(), package->url, package->signature,
                         std::move(*manifest)};
}

std::expected<std::string, std::string> Updater::download(const OfferedUpdate& update) const {
    ensure_ca_environment();
    auto response = http_(request(update.download_url, "application/octet-stream", true));
    if (!response) return std::unexpected(response.error());
    if (response->status < 200 || response->status > 299) {
        return std::unexpected("Download request failed with status: " +
                               status_text(response->status));
    }
    // The body is the package as is (up to its cap): no second copy of it.
    std::string package = std::move(response->body);
    const auto bytes = package_bytes(package);
    // The signature must verify over these exact bytes before its comment is read.
    auto comment = verified_trusted_comment(bytes, update.signature, config_.pubkey);
    if (!comment)
        return std::unexpected("the package's signature is not valid: " + comment.error());
    // The comment's version and file are checked first, then the version inside the package;
    // either mismatch refuses the download.
    if (auto ok = check_trusted_comment(*comment, update.version, update.download_url); !ok)
        return std::unexpected(ok.error());
    if (auto ok =
            check_package_version(parse_bundle_kind(config_.bundle_kind), bytes, update.version);
        !ok)
        return std::unexpected(ok.error());
    return package;
}

std::expected<void, std::string> Updater::install(std::span<const unsigned char> package) const {
    // Elevation is gathered on each call, just before installing.
    return install_package(parse_bundle_kind(config_.bundle_kind), config_.appimage_path, package,
                           current_elevation());
}

} // namespace orvex::update
