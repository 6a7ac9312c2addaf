/*
 * Finds one file part in a multipart/form-data body without copying its bytes. The boundary comes
 * from the Content-Type; each part is found by its delimiter line, and only its
 * Content-Disposition header is read. The returned data is a view into the caller's body, which
 * must outlive the FilePart.
 */
#include "uploads/multipart.h"

#include <algorithm>
#include <cctype>

namespace orvex::uploads {
namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The value of `name=` in a header's parameters, quoted or not.
std::string parameter(std::string_view header, std::string_view name) {
    // Matches on a lowercased copy so "Boundary=" is found, but slices the value from the original
    // header to keep its case; both strings share offsets.
    const auto low = lower(header);
    std::size_t at = 0;
    while ((at = low.find(name, at)) != std::string::npos) {
        // A hit counts only at the start or after ';' or a space and when '=' follows, so a search
        // for "name" skips the one inside "filename=".
        const bool starts = at == 0 || low[at - 1] == ';' || low[at - 1] == ' ';
        const auto eq = at + name.size();
        if (!starts || eq >= low.size() || low[eq] != '=') {
            at = eq;
            continue;
        }
        auto value = header.substr(eq + 1);
        if (value.starts_with('"')) {
            const auto end = value.find('"', 1);
            // A quoted value runs to the next quote, with no escapes; an unclosed quote takes the
            // rest of the header.
            return std::string(value.substr(1, end == std::string_view::npos ? end : end - 1));
        }
        // An unquoted value ends at ';' or at the end of the header and is not trimmed.
        return std::string(value.substr(0, value.find(';')));
    }
    return {};
}

} // namespace

std::expected<FilePart, std::string> file_part(std::string_view content_type, std::string_view body,
                                               std::string_view field) {
    if (!lower(content_type).starts_with("multipart/form-data"))
        return std::unexpected("The upload must be multipart/form-data");
    const auto boundary = parameter(content_type, "boundary");
    // An empty boundary and one over 200 bytes get the same answer.
    if (boundary.empty() || boundary.size() > 200)
        return std::unexpected("The multipart boundary is missing");
    const std::string delimiter = "--" + boundary;
    auto at = body.find(delimiter);
    while (at != std::string_view::npos) {
        auto start = at + delimiter.size();
        // "--" right after a delimiter marks the closing delimiter and ends the search.
        if (body.substr(start, 2) == "--") break;
        // Whatever follows the delimiter on its line is skipped up to the line break.
        start = body.find("\r\n", start);
        if (start == std::string_view::npos) break;
        start += 2;
        // A part's headers end at the first blank line; its data starts four bytes later.
        const auto head_end = body.find("\r\n\r\n", start);
        if (head_end == std::string_view::npos) break;
        // The data ends before the CRLF that precedes the next delimiter, so that line break is
        // not part of the file.
        const auto next = body.find("\r\n" + delimiter, head_end + 4);
        if (next == std::string_view::npos) break;
        const auto head = body.substr(start, head_end - start);
        std::string disposition;
        for (std::size_t p = 0; p < head.size();) {
            auto eol = head.find("\r\n", p);
            if (eol == std::string_view::npos) eol = head.size();
            const auto line = head.substr(p, eol - p);
            // When several Content-Disposition lines appear, the last one wins.
            if (lower(line).starts_with("content-disposition:")) disposition = std::string(line);
            p = eol + 2;
        }
        // The part must carry the field name and a filename parameter; a plain form field of the
        // same name is skipped.
        if (parameter(disposition, "name") == field &&
            lower(disposition).find("filename=") != std::string::npos)
            return FilePart{parameter(disposition, "filename"),
                            body.substr(head_end + 4, next - head_end - 4)};
        // Steps over the CRLF so the next pass starts on the delimiter itself.
        at = next + 2;
    }
    return std::unexpected("The upload has no file in the field \"" + std::string(field) + "\"");
}

} // namespace orvex::uploads
