// Validation of a download request before anything touches the network or the disk.
#include <algorithm>
#include <cctype>
#include <memory>

#include <curl/curl.h>

#include "updates/downloader.h"

namespace orvex::updates {
namespace {

// Lower-cases bytewise with tolower on unsigned values, so ASCII letters change and other bytes
// stay as they are under the default locale.
std::string lower(std::string_view text) {
    std::string out(text);
    std::ranges::transform(out, out.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool is_https_url(std::string_view url) {
    // The explicit length of 5 keeps the NUL in the set of rejected characters, along with CR, LF,
    // tab and space, before libcurl parses anything.
    if (url.find_first_of(std::string_view("\0\r\n\t ", 5)) != std::string_view::npos) return false;
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), curl_url_cleanup);
    if (!handle) return false;
    // Without a default-scheme flag, only an absolute URL with a scheme parses here.
    if (curl_url_set(handle.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK)
        return false;
    char* scheme = nullptr;
    char* host = nullptr;
    // Short-circuiting means the host is fetched only after the scheme was fetched, and both
    // strings are read only when both calls succeeded.
    bool ok = curl_url_get(handle.get(), CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
              curl_url_get(handle.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK &&
              lower(scheme) == "https" && host[0] != '\0';
    curl_free(scheme);
    curl_free(host);
    return ok;
}

} // namespace

std::expected<DownloadRequest, std::string>
make_download_request(std::string_view asset_url, std::string_view filename,
                      std::string_view expected_sha256) {
    // The checks run in this order, so the first failing one decides the message a caller sees.
    if (asset_url.empty() || filename.empty())
        return std::unexpected("Asset URL and filename are required.");
    if (!is_https_url(asset_url))
        return std::unexpected("The asset URL must be an https:// address.");
    if (!is_safe_file_name(filename))
        return std::unexpected(
            "The file name must be a plain name inside the staging folder (no '/', '\\', '..', "
            "leading dot or control characters).");
    // Lower-casing lets upper-case hex through and matches the lower-case digest fetch produces.
    auto sha = lower(expected_sha256);
    const bool hex = std::ranges::all_of(
        sha, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    // An empty hash means no check; anything else must be exactly 64 hex digits, so 63 digits or
    // one 'g' is refused.
    if (!sha.empty() && (sha.size() != 64 || !hex))
        return std::unexpected("The expected SHA-256 must be 64 hexadecimal digits.");
    return DownloadRequest{std::string(asset_url), std::string(filename), std::move(sha)};
}

} // namespace orvex::updates
