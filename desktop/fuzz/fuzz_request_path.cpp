// Request URL → embedded asset: whatever the URL, lookup answers an asset of the table or the
// error, and no served HTML page keeps a nonce placeholder.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "bundle/asset.h"

namespace orvex::bundle {
const Table& fixture_console();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view uri(reinterpret_cast<const char*>(data), size);
    const std::string path = orvex::bundle::scheme_url_path(uri);
    const std::string requested = orvex::bundle::requested_path(path);
    if (requested.empty()) std::abort();
    std::uint64_t n = 0;
    const auto asset = orvex::bundle::get_asset(
        orvex::bundle::fixture_console(), path,
        "default-src 'self'; script-src 'self'; style-src 'self'", [&n] { return ++n; });
    if (!asset) std::abort(); // the fixture has an index page: every path has an answer
    if (asset->csp && asset->bytes.find("__DESKTOP_") != std::string::npos) std::abort();
    if (asset->mime_type.empty()) std::abort();
    return 0;
}
