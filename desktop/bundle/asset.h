// Request path → embedded console file: fallbacks for client routes, decompression, MIME type
// and, for HTML pages, the content-security-policy header with fresh nonces.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "bundle/nonce.h"
#include "bundle/table.h"

namespace orvex::bundle {

struct Asset {
    std::string bytes;
    std::string mime_type;
    std::optional<std::string> csp;
};

// The path of a URL ("desktop://localhost/a/b?x#y" → "/a/b"), still percent-encoded.
std::string scheme_url_path(std::string_view uri);

// Percent-decodes; byte sequences that are not UTF-8 become U+FFFD.
std::string percent_decode(std::string_view text);

// The requested path of a URL path: one trailing "/" and one leading "/" removed after
// decoding, "index.html" when nothing is left.
std::string requested_path(std::string_view url_path);

// The Brotli stream's bytes, or nothing when it is not a complete valid stream.
std::optional<std::string> brotli_decompress(std::string_view compressed);

// The asset for a request path. `policy` is the configured content security policy
// (empty: none). Unknown paths fall back to "x.html", "x/index.html", then "/index.html".
std::expected<Asset, std::string> get_asset(const Table& table, std::string_view url_path,
                                            std::string_view policy,
                                            const NonceSource& nonce = os_nonce);

} // namespace orvex::bundle
