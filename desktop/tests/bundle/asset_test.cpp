/*
 * Tests how get_asset turns a request path into a served file from an asset table. It falls back
 * to the index page and picks a MIME type for each result. Each test reads the shared
 * fixture_console table, and file_bytes decompresses an entry so its bytes can be compared with
 * what was served. The tests also cover the table's own find, the path decoding done by
 * requested_path and strict brotli decoding. counter_nonce is the nonce source for every get_asset
 * call here, so nonces are predictable rather than random.
 */
#include "bundle/asset.h"

#include <gtest/gtest.h>

#include "fixture.h"

namespace {

using orvex::bundle::fixture_console;
using orvex::bundle::get_asset;

constexpr std::string_view policy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'";

// A predictable nonce source. The static counter is shared by every test in the process, so the
// first call returns 1001, the next 1002, and so on.
std::uint64_t counter_nonce() {
    static std::uint64_t n = 1000;
    return ++n;
}

// A missing key records a test failure and yields an empty string, so the caller's comparison
// fails instead of dereferencing null.
std::string file_bytes(std::string_view key) {
    const auto* entry = fixture_console().find(key);
    EXPECT_NE(entry, nullptr) << key;
    return entry ? *orvex::bundle::brotli_decompress(entry->brotli) : std::string{};
}

// The index page as served, without its nonces (they differ per request).
bool is_index(const std::string& bytes) {
    return bytes.find("has not been built into this program") != std::string::npos;
}

// get_asset falls back to the index page for every client route, every unknown file and every path
// that tries to leave the root ("..", or a leading "//"). "%2D" is decoded before lookup, so it
// finds the "-" key.
TEST(AssetLookup, MapsRequestPathsToFilesWithFallbacks) {
    const struct {
        std::string_view path;
        std::string_view served; // "index" for the index page, else the key whose bytes are served
        std::string_view mime;
    } cases[] = {
        {"", "index", "text/html"},
        {"/", "index", "text/html"},
        {"/index.html", "index", "text/html"},
        {"/pipelines/list", "index", "text/html"},
        {"/pipelines/list/", "index", "text/html"},
        {"/favicon.svg", "index", "image/svg+xml"},
        {"/assets/index-Fx1a2b3c.js", "/assets/index-Fx1a2b3c.js", "text/javascript"},
        {"/assets/index%2DFx1a2b3c.js", "/assets/index-Fx1a2b3c.js", "text/javascript"},
        {"/assets/index-Ab12Cd34.css", "/assets/index-Ab12Cd34.css", "text/css"},
        {"/icons/orvex-128.png", "/icons/orvex-128.png", "image/png"},
        {"/offline", "/offline.html", "text/html"},
        {"/guide", "/guide/index.html", "text/html"},
        {"/guide/", "/guide/index.html", "text/html"},
        {"/robots.txt", "/robots.txt", "text/plain"},
        {"/../sw.js", "index", "text/html"},
        {"/assets/../sw.js", "index", "text/html"},
        {"/..", "index", "text/html"},
        {"//sw.js", "index", "text/html"},
        {"//", "index", "text/html"},
        {"/no/such/file.bin", "index", "text/html"},
    };
    for (const auto& c : cases) {
        auto asset = get_asset(fixture_console(), c.path, policy, counter_nonce);
        ASSERT_TRUE(asset) << c.path;
        // The index page carries per-request nonces, so it is recognised by its text rather than
        // by comparing bytes.
        if (c.served == "index")
            EXPECT_TRUE(is_index(asset->bytes)) << c.path;
        else
            EXPECT_EQ(asset->bytes, file_bytes(c.served)) << c.path;
        EXPECT_EQ(asset->mime_type, c.mime) << c.path;
    }
}

// Each stored key must lead back to its own entry. Near misses must give null: a missing slash, a
// prefix, another suffix or another case. So a hash that lands on some slot is not enough, and the
// key there must match.
TEST(AssetLookup, FindsEveryKeyThroughThePerfectHashAndNothingElse) {
    const auto& table = fixture_console();
    ASSERT_GE(table.entries.size(), 8u);
    for (const auto& e : table.entries)
        EXPECT_EQ(table.find(e.key), &e) << e.key;
    for (std::string_view absent : {"", "/", "index.html", "/index.htm", "/assets", "/INDEX.HTML"})
        EXPECT_EQ(table.find(absent), nullptr) << absent;
}

// A default Table holds no index page, so the fallback itself fails. The error names the path as
// requested_path leaves it: "/pipelines/list/" becomes "pipelines/list".
TEST(AssetLookup, WithoutAnIndexPageAnUnknownPathIsAnError) {
    const orvex::bundle::Table empty{};
    const auto asset = get_asset(empty, "/pipelines/list/", policy, counter_nonce);
    ASSERT_FALSE(asset);
    EXPECT_EQ(asset.error(), "asset not found: pipelines/list");
}

// Empty and "/" become "index.html". Only one slash is cut from each end, so "//x" keeps "/x".
// Decoding comes after trimming, so "%2F" survives as "/". Escapes that are cut short or not hex
// stay literal. A lone "%FF" is not valid UTF-8 and becomes the replacement character's bytes EF
// BF BD. "%00" gives a real NUL, so the expected value is built with an explicit length of 3.
TEST(RequestPath, DecodesAndTrimsOneSlashEachSide) {
    const struct {
        std::string_view in, out;
    } cases[] = {
        {"", "index.html"}, {"/", "index.html"},
        {"/a/b/", "a/b"},   {"/a%2Fb", "a/b"},
        {"/%41%42", "AB"},  {"/a%2", "a%2"},
        {"/a%zz", "a%zz"},  {"/%FF", "\xEF\xBF\xBD"},
        {"//x", "/x"},      {"/caf%C3%A9", "caf\xC3\xA9"},
        {"/%2F", "/"},      {"/a%00b", std::string_view("a\0b", 3)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(orvex::bundle::requested_path(c.in), c.out) << c.in;
}

// Decoding must use up its input exactly: half a stream fails, and so does a valid stream followed
// by one extra byte.
TEST(Brotli, RejectsTruncatedAndTrailingBytes) {
    const auto* entry = fixture_console().find("/index.html");
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(orvex::bundle::brotli_decompress(entry->brotli));
    EXPECT_FALSE(
        orvex::bundle::brotli_decompress(entry->brotli.substr(0, entry->brotli.size() / 2)));
    EXPECT_FALSE(orvex::bundle::brotli_decompress(std::string(entry->brotli) + "x"));
}

} // namespace

// This test checks the table actually built into the program, not the fixture. It requires an
// index page and requires that no "__DESKTOP_" placeholder is left in the page served for a client
// route.
TEST(EmbeddedConsole, HoldsAnIndexPageForEveryClientRoute) {
    // Without it every fallback ends in "asset not found"; whatever was embedded must have one.
    const auto& table = orvex::bundle::embedded_console();
    ASSERT_NE(table.find("/index.html"), nullptr);
    const auto page = get_asset(table, "/pipelines/list/", policy, counter_nonce);
    ASSERT_TRUE(page) << page.error();
    EXPECT_EQ(page->mime_type, "text/html");
    EXPECT_EQ(page->bytes.find("__DESKTOP_"), std::string::npos);
}
