#pragma once
// Fetches a release asset over HTTPS into the staging folder, checking its SHA-256 when one is
// expected. A refused or failed download leaves nothing behind.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "updates/staging.h"
#include "util/fault.h"

namespace orvex::updates {

struct DownloadRequest {
    std::string asset_url;
    std::string filename;
    std::string expected_sha256; // lower-case hex, or empty for no check
};

struct DownloadLimits {
    std::int64_t max_bytes = 2LL << 30;
    long connect_timeout_s = 20;
    long stall_timeout_s = 60; // abort when under 1 byte/s for this long
    long max_redirects = 5;
};

// Checks the URL (https with a host), the file name and the hash text; the error is for a 400.
std::expected<DownloadRequest, std::string> make_download_request(std::string_view asset_url,
                                                                  std::string_view filename,
                                                                  std::string_view expected_sha256);

// Refusals: `upstream` (the download failed), `unprocessable` (the SHA-256 does not match) and
// `failed` (the staging folder could not be written).
Outcome<StagedFile> stage_download(const StagingStore& store, const DownloadRequest& request,
                                   const DownloadLimits& limits = {});

} // namespace orvex::updates
