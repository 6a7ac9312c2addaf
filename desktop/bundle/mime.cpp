/*
 * Chooses the MIME type of a served file from its requested path and its bytes. mime_type sets the
 * order: a path ending in ".svg" goes straight to the extension table, and any other file goes
 * through sniff_mime first. The extension table answers whenever sniffing yields nothing or
 * text/plain. sniff_mime tests fixed leading signatures in a set order and ends with the tag test
 * in looks_like_html.
 */
#include "bundle/mime.h"

#include <array>
#include <cctype>
#include <utility>

namespace orvex::bundle {
namespace {

// True only when `magic` sits exactly at offset `at`; input too short to hold the signature there
// is a miss, never an out-of-range read.
bool starts(std::string_view bytes, std::string_view magic, std::size_t at = 0) {
    return bytes.size() >= at + magic.size() && bytes.substr(at, magic.size()) == magic;
}

// Uppercases `text` and compares it with `prefix`, so `prefix` must already be uppercase: "<html"
// and "<HtMl" both match "<HTML".
bool iequals_prefix(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// An HTML document: after leading white space, one of the usual opening tags, followed by a
// blank or ">".
bool looks_like_html(std::string_view bytes) {
    // Skips space, tab, LF, CR and form feed; input that is only white space leaves an empty text
    // that no tag matches.
    std::size_t i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\n' ||
                                bytes[i] == '\r' || bytes[i] == '\f'))
        ++i;
    const std::string_view text = bytes.substr(i);
    static constexpr std::array<std::string_view, 17> tags{"<!DOCTYPE HTML",
                                                           "<HTML",
                                                           "<HEAD",
                                                           "<SCRIPT",
                                                           "<IFRAME",
                                                           "<H1",
                                                           "<DIV",
                                                           "<FONT",
                                                           "<TABLE",
                                                           "<A",
                                                           "<STYLE",
                                                           "<TITLE",
                                                           "<B",
                                                           "<BODY",
                                                           "<BR",
                                                           "<P",
                                                           "<!--"};
    // Every tag is tried, so a short tag that fails does not hide a longer one: for "<BODY>", "<B"
    // matches as a prefix but is followed by "O" and is passed over, then "<BODY" succeeds on its
    // ">".
    for (const auto tag : tags) {
        if (!iequals_prefix(text, tag)) continue;
        if (tag == "<!--") return true;
        // A tag needs one more byte after it, a blank or ">", so input ending right after "<HTML"
        // is not taken as HTML.
        if (text.size() > tag.size() && (text[tag.size()] == ' ' || text[tag.size()] == '>'))
            return true;
    }
    return false;
}

} // namespace

std::string_view mime_from_extension(std::string_view path) {
    const auto dot = path.rfind('.');
    const std::string_view ext = dot == std::string_view::npos ? path : path.substr(dot + 1);
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> table{{
        {"css", "text/css"},
        {"less", "text/css"},
        {"sass", "text/css"},
        {"styl", "text/css"},
        {"csv", "text/csv"},
        {"html", "text/html"},
        {"ico", "image/vnd.microsoft.icon"},
        {"js", "text/javascript"},
        {"mjs", "text/javascript"},
        {"json", "application/json"},
        {"jsonld", "application/ld+json"},
        {"mp4", "video/mp4"},
        {"bin", "application/octet-stream"},
        {"rtf", "application/rtf"},
        {"svg", "image/svg+xml"},
        {"txt", "text/plain"},
    }};
    for (const auto& [e, type] : table)
        if (e == ext) return type;
    return "text/html";
}

// Checks run top to bottom and the first hit wins; two checks look past a leading field (at
// offsets 8 and 4), and the BMP check also wants more than 14 bytes.
std::optional<std::string_view> sniff_mime(std::string_view b) {
    if (starts(b, "\x89PNG\r\n\x1a\n")) return "image/png";
    if (starts(b, "\xFF\xD8\xFF")) return "image/jpeg";
    if (starts(b, "GIF87a") || starts(b, "GIF89a")) return "image/gif";
    if (starts(b, "RIFF") && starts(b, "WEBP", 8)) return "image/webp";
    if (starts(b, "BM") && b.size() > 14) return "image/bmp";
    if (starts(b, std::string_view("\0\0\1\0", 4))) return "image/x-icon";
    if (starts(b, "ftyp", 4)) return "video/mp4";
    if (starts(b, "wOFF")) return "application/font-woff";
    if (starts(b, "wOF2")) return "font/woff2";
    if (starts(b, std::string_view("\0asm", 4))) return "application/wasm";
    if (starts(b, "%PDF-")) return "application/pdf";
    if (starts(b, "PK\x03\x04")) return "application/zip";
    if (starts(b, "\x1F\x8B")) return "application/gzip";
    // Tested before the HTML check, so a document opening with "<?xml" is text/xml even when HTML
    // follows.
    if (starts(b, "<?xml")) return "text/xml";
    if (looks_like_html(b)) return "text/html";
    return std::nullopt;
}

std::string mime_type(std::string_view path, std::string_view bytes) {
    // SVG skips sniffing because an SVG starting with "<?xml" would otherwise come back as
    // text/xml; the suffix test is case-sensitive.
    if (path.ends_with(".svg")) return std::string(mime_from_extension(path));
    const auto sniffed = sniff_mime(bytes);
    // Example: "/data.json" holding JSON text matches no signature, so the table gives
    // application/json; an unknown extension with unrecognised bytes ends up text/html.
    if (!sniffed || *sniffed == "text/plain") return std::string(mime_from_extension(path));
    return std::string(*sniffed);
}

} // namespace orvex::bundle
