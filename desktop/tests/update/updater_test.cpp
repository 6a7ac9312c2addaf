/*
 * Tests of the updater, run against a FakeServer instead of the network. The fake answers each
 * address from a map and records every request, so a test can check both what the updater
 * concluded and what it asked for. config_for fixes the running version at 2.7.9, and manifest
 * builds a release document with one linux-x86_64 entry. The check tests walk the endpoints,
 * compare versions and fill in address placeholders. The download tests use real minisign keys
 * made in a temporary directory to verify packages, and for a deb they also compare the version
 * inside the package.
 */
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "test_support.h"
#include "update/minisign.h"
#include "update/updater.h"

using namespace orvex::update;
using namespace orvex::update::testing;

namespace {

// Answers by address; an address without an answer fails as a transport error.
struct FakeServer {
    // The lookup is by the exact address string, so a difference in query, case or trailing slash
    // misses and ends as a transport error.
    std::map<std::string, HttpResponse> answers;
    // Every request is kept in call order, failed ones included. The tests count them to see how
    // many endpoints were asked, and read the limits off them.
    std::vector<HttpRequest> requests;

    // The callable reaches this server through `this`, so the server has to outlive every call
    // made through it.
    HttpGet client() {
        return [this](const HttpRequest& r) -> std::expected<HttpResponse, std::string> {
            requests.push_back(r);
            if (auto it = answers.find(r.url); it != answers.end()) return it->second;
            // This exact text is expected when the last endpoint in the walking test has no
            // answer.
            return std::unexpected("error sending request for url (" + r.url +
                                   "): Couldn't connect to server");
        };
    }
};

// Aggregate order: the endpoints, an empty second member, running version 2.7.9, the bundle type,
// and the last two members defaulted. Tests that verify signatures set pubkey afterwards.
UpdaterConfig config_for(std::vector<std::string> endpoints, std::string bundle = "appimage") {
    return {std::move(endpoints), "", "2.7.9", std::move(bundle), {}, {}};
}

std::string manifest(const std::string& version) {
    return R"({"version":")" + version +
           R"(","platforms":{"linux-x86_64":{"url":"https://u/p","signature":"s"}}})";
}

// Folds the three outcomes into one comparable string: "error: " plus the message, "nothing" when
// no update is offered, otherwise the offered version.
std::string offered_version(const std::expected<std::optional<OfferedUpdate>, std::string>& r) {
    if (!r) return "error: " + r.error();
    return *r ? (*r)->version : "nothing";
}

} // namespace

// Each configuration is paired with the refusal create() must give; "created" would mean it was
// accepted. In the second case the first endpoint is valid, so every endpoint is checked and the
// first bad one is named. A missing scheme gives an address error instead, and "2.7" fails the
// strict three-part version check.
TEST(Updater, RefusesAConfigurationItCannotUse) {
    const struct {
        UpdaterConfig config;
        std::string error;
    } cases[] = {
        {config_for({}), "no update endpoints are configured"},
        {config_for({"https://a/latest.json", "http://b/latest.json"}),
         "the update endpoint `http://b/latest.json` does not use https, and insecure transport is "
         "not allowed"},
        {config_for({"ftp://b/latest.json"}), "the update endpoint `ftp://b/latest.json` does not "
                                              "use https, and insecure transport is not allowed"},
        {config_for({"latest.json"}),
         "the update endpoint `latest.json` is not a valid address: Bad scheme"},
        {{{"https://a/x"}, "", "2.7", "deb", {}, {}},
         "the current version `2.7` is not a semantic version: unexpected end of input after minor "
         "version number"},
    };
    for (const auto& c : cases) {
        auto u = Updater::create(c.config);
        EXPECT_EQ(u ? std::string("created") : u.error(), c.error);
    }
}

// Each case gets a fresh server whose manifest offers that version against the running 2.7.9.
// Leading v's are stripped, so vvv2.7.10 is offered as 2.7.10. Ranking follows the
// semantic-version order tested in version_test.cpp: a pre-release of 2.7.9 ranks below it, a
// build-metadata variant above it, and 3.0.0-beta.1 above it.
TEST(Updater, OffersOnlyANewerVersion) {
    const struct {
        const char* version;
        const char* expected;
    } cases[] = {
        {"2.8.0", "2.8.0"},
        {"v2.8.0", "2.8.0"},
        {"vvv2.7.10", "2.7.10"},
        {"2.7.9", "nothing"},
        {"2.7.9-rc.1", "nothing"},          // a pre-release of the running version
        {"2.7.9+build.7", "2.7.9+build.7"}, // a build-metadata variant ranks above it
        {"2.7.8", "nothing"},
        {"3.0.0-beta.1", "3.0.0-beta.1"},
    };
    for (const auto& c : cases) {
        FakeServer server;
        server.answers["https://u/latest.json"] = {200, manifest(c.version)};
        auto updater = Updater::create(config_for({"https://u/latest.json"}), server.client());
        ASSERT_TRUE(updater.has_value());
        EXPECT_EQ(offered_version(updater->check()), c.expected) << c.version;
    }
}

// `asked` is how many endpoints were requested. A 204 ends the walk at once with nothing offered.
// A status failure, a transport failure or a manifest without a version moves on to the next
// endpoint. An earlier bad manifest's message survives later status failures, and a transport
// failure at the last endpoint is reported over earlier status failures. Only a run of pure status
// failures gives the generic text.
TEST(Updater, WalksTheEndpointsByTheirAnswers) {
    const struct {
        std::vector<std::pair<std::string, HttpResponse>> answers; // endpoints a, b, c
        std::string expected;
        std::size_t asked;
    } cases[] = {
        {{{"a", {204, ""}}, {"b", {200, manifest("2.8.0")}}}, "nothing", 1}, // 204 stops at once
        {{{"a", {404, ""}}, {"b", {404, ""}}, {"c", {301, ""}}},
         "error: Could not fetch a valid release JSON from the remote",
         3},
        {{{"b", {200, manifest("2.8.0")}}}, "2.8.0", 2}, // a fails by transport, b answers
        {{{"a", {200, "{}"}}, {"b", {503, ""}}, {"c", {500, ""}}},
         "error: missing field `version`",
         3},
        {{{"a", {500, ""}}, {"b", {404, ""}}},
         "error: error sending request for url (https://h/c): Couldn't connect to server",
         3},
        {{{"a", {200, "{}"}}, {"b", {200, manifest("2.8.0")}}}, "2.8.0", 2},
    };
    for (const auto& c : cases) {
        FakeServer server;
        for (const auto& [name, response] : c.answers)
            server.answers["https://h/" + name] = response;
        auto updater = Updater::create(config_for({"https://h/a", "https://h/b", "https://h/c"}),
                                       server.client());
        ASSERT_TRUE(updater.has_value());
        EXPECT_EQ(offered_version(updater->check()), c.expected);
        EXPECT_EQ(server.requests.size(), c.asked) << c.expected;
    }
}

// Trace: {{target}} becomes linux, {{arch}} becomes current_arch(), {{current_version}} becomes
// 2.7.9, and {{bundle_type}} becomes deb. The percent-encoded form of the braces in the path is
// replaced too, and so is the placeholder in the query.
TEST(Updater, FillsThePlaceholdersAndSendsItsHeaders) {
    FakeServer server;
    auto updater =
        Updater::create(config_for({"https://h/{{target}}/{{arch}}/%7B%7Bbundle_type%7D%7D/"
                                    "{{current_version}}?b={{bundle_type}}"},
                                   "deb"),
                        server.client());
    ASSERT_TRUE(updater.has_value());
    (void)updater->check();
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].url,
              "https://h/linux/" + std::string(current_arch()) + "/deb/2.7.9?b=deb");
    EXPECT_EQ(server.requests[0].accept, "application/json");
    EXPECT_EQ(server.requests[0].user_agent, "kestravane-orvex-desktop-updater/2.7.9");
    // When the bundle type is "unknown", that word is inserted literally.
    EXPECT_EQ(substitute_placeholders("https://h/{{bundle_type}}", "1.0.0", "x86_64", "unknown"),
              "https://h/unknown");
}

// The manifest offers a newer version, but only for linux-aarch64, so the check fails with an
// error instead of answering "nothing".
TEST(Updater, FailsTheCheckWhenThisMachineHasNoPackage) {
    FakeServer server;
    server.answers["https://h/a"] = {
        200, R"({"version":"2.8.0","platforms":{"linux-aarch64":{"url":"u","signature":"s"}}})"};
    auto updater = Updater::create(config_for({"https://h/a"}, "unknown"), server.client());
    EXPECT_EQ(updater->check().error(),
              "the platform `linux-x86_64` was not found in the response `platforms` object");
}

// The package is signed with a real key and the signature file is base64-encoded, as a manifest
// carries it. The three addresses serve the exact bytes, a 404, and the bytes with one extra
// character appended.
TEST(Updater, DownloadsAndVerifiesThePackage) {
    TempDir tmp;
    const TestKey key = generate_key(tmp.path(), "release");
    const std::string package = "new AppImage bytes";
    write_file(tmp.path() / "p", package);
    const std::string signature =
        base64_encode(sign_file(tmp.path() / "p", key, false, "timestamp:1800000000\tfile:p"));

    FakeServer server;
    server.answers["https://h/p"] = {200, package};
    server.answers["https://h/gone"] = {404, "missing"};
    server.answers["https://h/bad"] = {200, package + "!"};
    UpdaterConfig config = config_for({"https://h/a"});
    config.pubkey = key.public_base64;
    auto updater = Updater::create(config, server.client());
    ASSERT_TRUE(updater.has_value());
    // The fields in order are the version, the download address, the signature, and a defaulted
    // fourth member.
    OfferedUpdate update{"2.8.0", "https://h/p", signature, {}};

    auto bytes = updater->download(update);
    ASSERT_TRUE(bytes.has_value()) << bytes.error();
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), package);
    // The package request asks for octet-stream, unlike the check's JSON request.
    EXPECT_EQ(server.requests.back().accept, "application/octet-stream");

    update.download_url = "https://h/gone";
    // The status text includes the reason phrase next to the code.
    EXPECT_EQ(updater->download(update).error(),
              "Download request failed with status: 404 Not Found");
    update.download_url = "https://h/bad";
    // A single appended byte is enough to make the signature fail.
    EXPECT_EQ(updater->download(update).error(),
              "the package's signature is not valid: the signature does not match the package");
}

// The manifest and the package each get their own cap; both share the stall bounds.
TEST(Updater, BoundsEachTransfer) {
    FakeServer server;
    server.answers["https://h/a"] = {200, manifest("2.8.0")};
    server.answers["https://u/p"] = {200, "package"};
    UpdaterConfig config = config_for({"https://h/a"});
    config.limits.manifest_max_bytes = 1000;
    config.limits.package_max_bytes = 5000;
    config.limits.manifest_total_time = std::chrono::seconds{7};
    config.limits.connect_timeout = std::chrono::seconds{3};
    config.limits.low_speed_time = std::chrono::seconds{4};
    auto updater = Updater::create(config, server.client());
    ASSERT_TRUE(updater.has_value());
    auto offered = updater->check();
    ASSERT_TRUE(offered && *offered);
    (void)updater->download(**offered);
    ASSERT_EQ(server.requests.size(), 2u);
    const HttpRequest& m = server.requests[0];
    const HttpRequest& p = server.requests[1];
    // Comparing tuples checks the cap and all three times in a single assertion, so a failure
    // shows every value.
    EXPECT_EQ(std::tuple(m.max_body_bytes, m.total_time.count(), m.connect_timeout.count(),
                         m.low_speed_time.count()),
              std::tuple(std::size_t{1000}, 7, 3, 4));
    EXPECT_EQ(std::tuple(p.max_body_bytes, p.total_time.count(), p.connect_timeout.count(),
                         p.low_speed_time.count()),
              std::tuple(std::size_t{5000}, 0, 3, 4)); // no total time: only a stall ends it
}

// The signature covers the bytes, not the manifest's version: an old signed deb offered as a
// newer one is refused before anything is installed.
TEST(Updater, RefusesADebThatCarriesAnotherVersion) {
    // The deb declares 2.7.0 and carries a valid signature, so the first refusal can only come
    // from the version read inside the package, not from the signature check. Offering it as 2.7.0
    // succeeds with the same bytes and signature.
    TempDir tmp;
    const TestKey key = generate_key(tmp.path(), "release");
    const auto deb = build_deb(tmp.path(), "2.7.0");
    const std::string signature = base64_encode(sign_file(deb, key, false, "timestamp:1"));
    FakeServer server;
    server.answers["https://h/p.deb"] = {200, read_file(deb)};
    UpdaterConfig config = config_for({"https://h/a"}, "deb");
    config.pubkey = key.public_base64;
    auto updater = Updater::create(config, server.client());
    ASSERT_TRUE(updater.has_value());
    EXPECT_EQ(updater->download({"99.0.0", "https://h/p.deb", signature, {}}).error(),
              "the package carries version 2.7.0, but 99.0.0 is offered");
    EXPECT_TRUE(updater->download({"2.7.0", "https://h/p.deb", signature, {}}).has_value());
}
