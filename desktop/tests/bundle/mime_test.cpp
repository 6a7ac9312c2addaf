/*
 * Tests how a served file's MIME type is chosen. mime_from_extension maps the text after the last
 * dot, or the whole name when there is no dot, and uses text/html for anything it does not know.
 * mime_type sniffs the bytes and lets a recognised signature win over the extension, except for
 * .svg.
 */
#include "bundle/mime.h"

#include <gtest/gtest.h>

namespace {

using orvex::bundle::mime_type;

// Matching is case-sensitive, so "a.JS" is unknown and becomes text/html. An extension missing
// from the table, such as .wasm, does the same. Only the last dot counts ("a.tar.css"). A bare
// "json" is looked up as a whole.
TEST(Mime, ExtensionTable) {
    const struct {
        std::string_view path, mime;
    } cases[] = {
        {"a.css", "text/css"},
        {"a.less", "text/css"},
        {"a.sass", "text/css"},
        {"a.styl", "text/css"},
        {"a.csv", "text/csv"},
        {"a.html", "text/html"},
        {"a.ico", "image/vnd.microsoft.icon"},
        {"a.js", "text/javascript"},
        {"a.mjs", "text/javascript"},
        {"a.json", "application/json"},
        {"a.jsonld", "application/ld+json"},
        {"a.mp4", "video/mp4"},
        {"a.bin", "application/octet-stream"},
        {"a.rtf", "application/rtf"},
        {"a.svg", "image/svg+xml"},
        {"a.txt", "text/plain"},
        {"a.wasm", "text/html"},
        {"pipelines/list", "text/html"},
        {"json", "application/json"},
        {"a.tar.css", "text/css"},
        {"a.JS", "text/html"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(orvex::bundle::mime_from_extension(c.path), c.mime) << c.path;
}

// Sniffing skips leading whitespace before "<html". It accepts an HTML comment as HTML. It needs a
// real tag boundary, so "<htmlx>" falls back to .js. Empty bytes fall back to the extension. An
// XML declaration gives text/xml unless the name ends in .svg.
TEST(Mime, SniffedContentWinsOverTheExtensionExceptForSvg) {
    const std::string png = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR";
    const struct {
        std::string_view path;
        std::string bytes;
        std::string_view mime;
    } cases[] = {
        {"icon.json", png, "image/png"},
        {"logo.svg", png, "image/svg+xml"},
        {"route", "<!doctype html><html>", "text/html"},
        {"script.js", "\n  <html lang=\"en\">", "text/html"},
        {"page.js", "<!-- comment -->", "text/html"},
        {"module.js", "export const a = 1;", "text/javascript"},
        {"styles.css", "body { color: red }", "text/css"},
        {"notes.txt", "hello", "text/plain"},
        {"a.jpg", "\xFF\xD8\xFF\xE0", "image/jpeg"},
        {"a.gif", "GIF89a....", "image/gif"},
        {"a.webp", std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), "image/webp"},
        {"font.bin", "wOF2abcd", "font/woff2"},
        {"x.svg", "<?xml version=\"1.0\"?><svg/>", "image/svg+xml"},
        {"feed", "<?xml version=\"1.0\"?>", "text/xml"},
        {"empty.css", "", "text/css"},
        {"almost.js", "<htmlx>", "text/javascript"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mime_type(c.path, c.bytes), c.mime) << c.path;
}

} // namespace
