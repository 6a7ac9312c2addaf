/*
 * Checks how a JSON update response becomes a manifest. It covers the form with a platforms map
 * and the single-package form with its name alias. It pins the exact error text for each refused
 * field and which platform key is chosen for an operating system, architecture and bundle. It also
 * tests the RFC 3339 date-time check that pub_date goes through.
 */
#include <gtest/gtest.h>

#include "update/manifest.h"
#include "update/rfc3339.h"

using namespace orvex::update;

TEST(Manifest, ReadsTheStaticForm) {
    // Only linux-x86_64 has both a url and a string signature. The aarch64 entry lacks a signature
    // and darwin-x86_64 is a number, and both are dropped without failing the parse. Both
    // lowercase v's in front of the version are stripped.
    auto m = parse_manifest(R"({
        "version": "vv2.8.0-rc.1+build.5", "notes": "Fixes", "pub_date": "2026-12-14T13:36:21.123Z",
        "platforms": {
            "linux-x86_64": {"url": "https://h/p.AppImage", "signature": "c2ln"},
            "linux-aarch64": {"url": "https://h/a.AppImage"},
            "darwin-x86_64": 7
        },
        "extra": [1, 2]
    })");
    ASSERT_TRUE(m.has_value()) << m.error();
    EXPECT_EQ(m->version.to_string(), "2.8.0-rc.1+build.5");
    EXPECT_EQ(m->notes, "Fixes");
    EXPECT_EQ(m->pub_date, "2026-12-14T13:36:21.123Z");
    EXPECT_FALSE(m->single.has_value());
    ASSERT_EQ(m->platforms.size(), 1u); // entries without both url and signature are not present
    EXPECT_EQ(m->platforms.at("linux-x86_64").url, "https://h/p.AppImage");
    // Unknown top-level fields are kept in raw.
    EXPECT_EQ(m->raw["extra"], nlohmann::json::array({1, 2}));
}

TEST(Manifest, ReadsTheDynamicFormAndTheNameAlias) {
    // Without platforms, the top-level url and signature form the single package, name stands in
    // for version, and a null notes reads as absent.
    auto m = parse_manifest(
        R"({"name": "v2.8.0", "url": "https://h/p.deb", "signature": "c2ln", "notes": null})");
    ASSERT_TRUE(m.has_value()) << m.error();
    EXPECT_EQ(m->version.to_string(), "2.8.0");
    EXPECT_EQ(m->notes, std::nullopt);
    ASSERT_TRUE(m->single.has_value());
    EXPECT_EQ(m->single->url, "https://h/p.deb");
    auto chosen = choose_package(*m, "linux", "aarch64", "rpm"); // one package for every platform
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->signature, "c2ln");
}

// Each body fails at one field. Setting both version and name is a duplicate, a signature of the
// wrong type reads as unset, and 2026-02-29 fails because 2026 is not a leap year.
TEST(Manifest, RefusesWhatIsNotAManifest) {
    const struct {
        const char* body;
        const char* error;
    } cases[] = {
        {"not json", "the response is not JSON"},
        {R"(["2.8.0"])", "the response is not a JSON object"},
        {R"({"url": "u", "signature": "s"})", "missing field `version`"},
        {R"({"version": 2, "url": "u", "signature": "s"})",
         "invalid type for `version`: expected a string"},
        {R"({"version": "2.8.0", "name": "2.8.0", "url": "u", "signature": "s"})",
         "duplicate field `version`"},
        {R"({"version": "2.8", "url": "u", "signature": "s"})",
         "invalid value for `version`: unexpected end of input after minor version number"},
        {R"({"version": "V2.8.0", "url": "u", "signature": "s"})",
         "invalid value for `version`: unexpected character 'V' while parsing major version "
         "number"},
        {R"({"version": "2.8.0", "signature": "s"})",
         "the `url` field was not set on the updater response"},
        {R"({"version": "2.8.0", "url": "u"})",
         "the `signature` field was not set on the updater response"},
        {R"({"version": "2.8.0", "url": "u", "signature": 5})",
         "the `signature` field was not set on the updater response"},
        {R"({"version": "2.8.0", "platforms": []})",
         "invalid type for `platforms`: expected an object"},
        {R"({"version": "2.8.0", "notes": 1, "url": "u", "signature": "s"})",
         "invalid type for `notes`: expected a string"},
        {R"({"version": "2.8.0", "pub_date": "2026-12-14 13:36:21", "url": "u", "signature": "s"})",
         "invalid value for `pub_date`: expected 'T' between date and time"},
        {R"({"version": "2.8.0", "pub_date": "2026-02-29T00:00:00Z", "url": "u", "signature": "s"})",
         "invalid value for `pub_date`: the day is out of range"},
    };
    for (const auto& c : cases) {
        auto m = parse_manifest(c.body);
        ASSERT_FALSE(m.has_value()) << c.body;
        EXPECT_EQ(m.error(), c.error) << c.body;
    }
}

TEST(Manifest, ChoosesThePackageForThisMachine) {
    // Each platform entry gets a url ending in its own key, so the chosen url shows which key won.
    // The parse result is dereferenced unchecked, since each body built here has a valid version.
    const auto manifest_with = [](std::initializer_list<const char*> keys) {
        nlohmann::json platforms = nlohmann::json::object();
        for (const char* k : keys)
            platforms[k] = {{"url", std::string("https://h/") + k}, {"signature", "s"}};
        return *parse_manifest(
            nlohmann::json{{"version", "2.8.0"}, {"platforms", platforms}}.dump());
    };
    // For a known bundle the key with the bundle suffix is tried before the bare os-arch key, and
    // a key for a different bundle is not taken. An unknown or empty bundle looks only at the bare
    // key, so the error names just that one.
    const struct {
        std::initializer_list<const char*> keys;
        const char* bundle;
        std::string expected; // chosen url, or the error
    } cases[] = {
        {{"linux-x86_64-deb", "linux-x86_64"}, "deb", "https://h/linux-x86_64-deb"},
        {{"linux-x86_64"},
         "deb",
         "https://h/linux-x86_64"}, // fallback after the bundle-specific key
        {{"linux-x86_64-rpm", "linux-x86_64"}, "appimage", "https://h/linux-x86_64"},
        {{"linux-x86_64-deb"},
         "unknown",
         "the platform `linux-x86_64` was not found in the response `platforms` object"},
        {{"linux-x86_64-deb"},
         "",
         "the platform `linux-x86_64` was not found in the response `platforms` object"},
        {{"linux-aarch64"},
         "appimage",
         "None of the fallback platforms `linux-x86_64-appimage`/`linux-x86_64` were found in the "
         "response "
         "`platforms` object"},
    };
    for (const auto& c : cases) {
        auto chosen = choose_package(manifest_with(c.keys), "linux", "x86_64", c.bundle);
        EXPECT_EQ(chosen ? chosen->url : chosen.error(), c.expected) << c.bundle;
    }
}

TEST(Rfc3339, AcceptsDateTimesWithOffsets) {
    // Accepted: lowercase t and z, a leap second, nine fraction digits and offsets up to +14:00.
    // 2024-02-29 is valid because 2024 is a leap year.
    for (const char* ok : {"2026-12-14T13:36:21Z", "2026-12-14t13:36:21z",
                           "2024-02-29T23:59:60.123456789+14:00", "1999-01-01T00:00:00-05:30"}) {
        EXPECT_TRUE(check_rfc3339(ok).has_value()) << ok;
    }
    // Refused: missing seconds or offset, month 13, April 31, hour 24, a dot with no digits, an
    // offset without a colon, a trailing space and a two-digit year.
    for (const char* bad :
         {"", "2026-12-14", "2026-12-14T13:36Z", "2026-13-01T00:00:00Z", "2026-04-31T00:00:00Z",
          "2026-12-14T24:00:00Z", "2026-12-14T13:36:21", "2026-12-14T13:36:21.Z",
          "2026-12-14T13:36:21+0100", "2026-12-14T13:36:21Z ", "26-12-14T13:36:21Z"}) {
        EXPECT_FALSE(check_rfc3339(bad).has_value()) << bad;
    }
}
