/*
 * Maps a request URL path to a file in the embedded table and returns its bytes, MIME type and,
 * for HTML, a CSP header. requested_path strips slashes and percent-decodes, and
 * find_with_fallbacks tries a few suffixed forms before settling on the index page.
 * brotli_decompress then restores the bytes. get_asset ties these together, adds the MIME type
 * and, for HTML entries with a configured policy, passes the page to secure_page. A missing entry
 * or a corrupt stream comes back as an error string, not an exception.
 */
#include "bundle/asset.h"

#include <brotli/decode.h>

#include "bundle/csp.h"
#include "bundle/mime.h"
#include "core/logging.h"
#include "core/text.h"
#include "core/url.h"

namespace orvex::bundle {
namespace {

// Returns -1 for any non-hex character, so callers test for a result of at least 0.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The first entry of "/p", "/p.html", "/p/index.html", "/index.html" that exists.
const Entry* find_with_fallbacks(const Table& table, const std::string& path) {
    auto& log = orvex::log::get(orvex::log::platform);
    // For the request "settings" the lookups are "/settings", "/settings.html",
    // "/settings/index.html" and "/index.html", so unknown client routes get the index page. The
    // function returns null only when "/index.html" is absent too.
    if (const Entry* e = table.find("/" + path)) return e;
    log.debug("Asset `{}` not found; fallback to {}.html", path, path);
    if (const Entry* e = table.find("/" + path + ".html")) return e;
    log.debug("Asset `{}` not found; fallback to {}/index.html", path, path);
    if (const Entry* e = table.find("/" + path + "/index.html")) return e;
    log.debug("Asset `{}` not found; fallback to index.html", path);
    return table.find("/index.html");
}

} // namespace

std::string scheme_url_path(std::string_view uri) {
    const auto url = split_url(uri);
    // Unparseable URIs, URIs without an authority and empty paths all become "/", which
    // requested_path turns into "index.html".
    if (!url || !url->has_authority || url->path.empty()) return "/";
    return std::string(url->path);
}

std::string percent_decode(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '%' without two hex digits after it is copied literally, so "%zz" and a trailing "%4"
        // stay unchanged.
        if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
            hex_value(text[i + 2]) >= 0) {
            // For example, "%2F" gives 2*16+15 = 47, a real '/', after decoding.
            bytes += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    // The whole decoded string is validated at once, so a character spread over several escapes,
    // such as "%C3%A9", is judged as one sequence.
    return orvex::lossy_utf8(bytes);
}

std::string requested_path(std::string_view url_path) {
    // "/docs/" becomes "docs", and "/" or "//" both end up empty and so map to "index.html".
    if (url_path.ends_with('/')) url_path.remove_suffix(1);
    std::string path = percent_decode(url_path);
    if (path.starts_with('/')) path.erase(0, 1);
    return path.empty() ? std::string("index.html") : path;
}

std::optional<std::string> brotli_decompress(std::string_view compressed) {
    BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    if (!state) return std::nullopt;
    std::string out;
    auto in = reinterpret_cast<const std::uint8_t*>(compressed.data());
    std::size_t in_left = compressed.size();
    // Starting in the needs-more-output state forces at least one decode call.
    BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
    while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
        std::uint8_t buffer[16384];
        std::uint8_t* next = buffer;
        std::size_t out_left = sizeof buffer;
        // Each call fills at most the 16 KiB buffer. A truncated stream ends the loop with
        // needs-more-input, and a corrupt one ends it with error; both are rejected below.
        result = BrotliDecoderDecompressStream(state, &in_left, &in, &out_left, &next, nullptr);
        out.append(reinterpret_cast<const char*>(buffer), sizeof buffer - out_left);
    }
    BrotliDecoderDestroyInstance(state);
    // Also rejects bytes left over after a complete stream.
    if (result != BROTLI_DECODER_RESULT_SUCCESS || in_left != 0) return std::nullopt;
    return out;
}

std::expected<Asset, std::string> get_asset(const Table& table, std::string_view url_path,
                                            std::string_view policy, const NonceSource& nonce) {
    const std::string path = requested_path(url_path);
    const Entry* entry = find_with_fallbacks(table, path);
    if (!entry) {
        std::string error = "asset not found: " + path;
        orvex::log::get(orvex::log::platform).error("{}", error);
        return std::unexpected(std::move(error));
    }
    auto bytes = brotli_decompress(entry->brotli);
    // Unlike the not-found case, this error is returned without being logged.
    if (!bytes) return std::unexpected("asset " + std::string(entry->key) + " is not valid Brotli");
    Asset asset{std::move(*bytes), {}, std::nullopt};
    // The MIME type comes from the requested path and the bytes, not from the key of the fallback
    // entry.
    asset.mime_type = mime_type(path, asset.bytes);
    // The test is on the entry key, so a route that fell back to index.html still gets nonces.
    // With an empty policy, placeholders stay in the page and csp stays empty.
    if (entry->key.ends_with(".html") && !policy.empty()) {
        auto page = secure_page(orvex::lossy_utf8(asset.bytes), policy, table.script_hashes,
                                entry->hashes, nonce);
        asset.bytes = std::move(page.html);
        asset.csp = std::move(page.header);
    }
    return asset;
}

} // namespace orvex::bundle
