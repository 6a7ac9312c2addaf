#pragma once
// The one file of a multipart/form-data body (RFC 7578), read in place.
#include <expected>
#include <string>
#include <string_view>

namespace orvex::uploads {

struct FilePart {
    std::string filename;  // as the client sent it
    std::string_view data; // points into the body
};

// The part named `field` with a file name; an error worded for the client otherwise.
std::expected<FilePart, std::string> file_part(std::string_view content_type, std::string_view body,
                                               std::string_view field);

} // namespace orvex::uploads
