/*
 * Tests the Content-Security-Policy handling for served pages against the policy in the app
 * config. parse_policy and write_policy must round-trip it. get_asset must add a fresh style nonce
 * and the SHA-256 hashes of the injected bridge scripts to HTML pages, and no header to
 * JavaScript. secure_page must replace each nonce placeholder and extend the matching directive.
 * Helpers pull one directive's source list out of a header and build the CSP hash-source form of a
 * text with libsodium.
 */
#include "bundle/csp.h"

#include <algorithm>
#include <regex>
#include <set>

#include <gtest/gtest.h>
#include <sodium.h>

#include "bridge_scripts.h"
#include "bundle/asset.h"
#include "config/app_config.h"
#include "fixture.h"

namespace {

using orvex::bundle::Directives;
using orvex::bundle::fixture_console;

const std::string_view policy = orvex::config::app_config().csp;

// Returns the source list of the first directive with that name, or an empty list when the header
// has no such directive.
std::vector<std::string> sources(const std::string& header, std::string_view directive) {
    for (const auto& [name, list] : orvex::bundle::parse_policy(header))
        if (name == directive) return list;
    return {};
}

// SHA-256 of the text in padded standard base64, wrapped as a CSP hash source. The ENCODED_LEN
// size includes the terminating NUL, so b64 can be used as a C string.
std::string sha256_source(std::string_view text) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    char b64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
    sodium_bin2base64(b64, sizeof b64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
    return "'sha256-" + std::string(b64) + "'";
}

// The config policy has 13 directives, from default-src to manifest-src. Writing the parsed form
// back must give the same text byte for byte.
TEST(Csp, PolicyParsesAndWritesBackUnchanged) {
    const Directives d = orvex::bundle::parse_policy(policy);
    ASSERT_EQ(d.size(), 13u);
    EXPECT_EQ(d.front().first, "default-src");
    EXPECT_EQ(d.back().first, "manifest-src");
    EXPECT_EQ(orvex::bundle::write_policy(d), policy);
}

// Two requests for index-page routes must get different style nonces. The page body must carry the
// same nonce the header announces.
TEST(Csp, IndexPageGetsAFreshStyleNonceAndTheInjectedScriptHashes) {
    const auto first = orvex::bundle::get_asset(fixture_console(), "/", policy);
    const auto second = orvex::bundle::get_asset(fixture_console(), "/pipelines/list", policy);
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(first->csp && second->csp);
    const auto style = sources(*first->csp, "style-src");
    ASSERT_EQ(style.size(), 3u) << *first->csp;
    EXPECT_EQ(style[0], "'self'");
    EXPECT_EQ(style[1], "'unsafe-inline'");
    EXPECT_TRUE(std::regex_match(style[2], std::regex("'nonce-[0-9]+'"))) << style[2];
    EXPECT_NE(style[2], sources(*second->csp, "style-src")[2]);
    // This strips "'nonce-" (7 characters) and the closing quote: "'nonce-42'" has length 10, and
    // substr(7, 2) gives "42".
    const std::string nonce = style[2].substr(7, style[2].size() - 8);
    EXPECT_NE(first->bytes.find("nonce=\"" + nonce + "\""), std::string::npos);
    EXPECT_EQ(first->bytes.find("__DESKTOP_"), std::string::npos);

    namespace s = orvex::bridge::scripts;
    // script-src must be exactly 'self' and then the four bridge script hashes in this order, with
    // no nonce.
    const std::vector<std::string> script{
        "'self'", sha256_source(s::bridge_shim), sha256_source(s::bridge_relay),
        sha256_source(s::link_shell), sha256_source(s::link_opener)};
    EXPECT_EQ(sources(*first->csp, "script-src"), script);
    EXPECT_NE(sources(*first->csp, "connect-src"), std::vector<std::string>{});
    // The header must let the page connect to loopback HTTP and WebSocket servers on any port.
    EXPECT_NE(
        first->csp->find("http://127.0.0.1:* http://localhost:* ws://127.0.0.1:* ws://localhost:*"),
        std::string::npos);
}

TEST(Csp, JavaScriptModuleHasNoPolicyHeader) {
    const auto module =
        orvex::bundle::get_asset(fixture_console(), "/assets/index-Fx1a2b3c.js", policy);
    ASSERT_TRUE(module);
    EXPECT_EQ(module->mime_type, "text/javascript");
    EXPECT_FALSE(module->csp);
}

// The guide page's own inline script and style are allowed by hashing their exact text into
// script-src and style-src.
TEST(Csp, PageInlineCodeIsAllowedByItsHashes) {
    const auto guide = orvex::bundle::get_asset(fixture_console(), "/guide", policy);
    ASSERT_TRUE(guide && guide->csp);
    const auto script = sources(*guide->csp, "script-src");
    const auto style = sources(*guide->csp, "style-src");
    EXPECT_NE(std::ranges::find(script, sha256_source("document.title = 'Guide';")), script.end())
        << *guide->csp;
    EXPECT_NE(std::ranges::find(style, sha256_source("h1 { font-size: 1.5rem; }")), style.end())
        << *guide->csp;
}

// Each placeholder takes its own nonce in document order: 7 and 8 go to the scripts and 9 to the
// style. 'self' already in script-src is not added again. style-src was absent, so it is appended
// at the end as 'self' plus the nonce.
TEST(Csp, EveryPlaceholderGetsItsOwnNonceAndSelfIsNeverDoubled) {
    const std::string html = "<script nonce=\"__DESKTOP_SCRIPT_NONCE__\"></script><script "
                             "nonce=\"__DESKTOP_SCRIPT_NONCE__\">"
                             "</script><style nonce=\"__DESKTOP_STYLE_NONCE__\"></style>";
    std::uint64_t next = 7;
    const auto page =
        orvex::bundle::secure_page(html, "default-src 'self'; script-src 'self'; img-src data:", {},
                                   {}, [&] { return next++; });
    EXPECT_EQ(
        page.html,
        "<script nonce=\"7\"></script><script nonce=\"8\"></script><style nonce=\"9\"></style>");
    EXPECT_EQ(page.header,
              "default-src 'self'; script-src 'self' 'nonce-7' 'nonce-8'; img-src data:; "
              "style-src 'self' 'nonce-9'");
}

TEST(Csp, NothingToAddLeavesThePolicyAsItIs) {
    const auto page =
        orvex::bundle::secure_page("<p>plain</p>", "default-src 'self'", {}, {}, [] { return 1u; });
    EXPECT_EQ(page.header, "default-src 'self'");
}

// When the random-bytes filler reports failure, nonce_from ends the process with this message
// instead of returning a weak nonce.
TEST(NonceDeathTest, AFailingRandomSourceIsFatal) {
    EXPECT_DEATH(orvex::bundle::nonce_from([](std::span<std::uint8_t>) { return false; }),
                 "failed to get random bytes");
}

TEST(Nonce, TwoNoncesFromTheSystemDiffer) {
    EXPECT_NE(orvex::bundle::os_nonce(), orvex::bundle::os_nonce());
}

} // namespace
