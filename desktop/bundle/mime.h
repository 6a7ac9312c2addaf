// The MIME type of a served file: by extension for SVG, otherwise by content sniffing, falling
// back to the extension when sniffing finds nothing or only plain text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvex::bundle {

// "css" → "text/css", ... anything unknown → "text/html". The extension is what follows the
// last "." (the whole path when there is none).
std::string_view mime_from_extension(std::string_view path);

// The type the leading bytes show (images, fonts, archives, HTML, XML), if any.
std::optional<std::string_view> sniff_mime(std::string_view bytes);

// The type for `bytes` requested as `path` (the requested path, not the key finally found).
std::string mime_type(std::string_view path, std::string_view bytes);

} // namespace orvex::bundle
