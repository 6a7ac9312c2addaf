/*
 * Checks how the version carried inside a deb or rpm update is read and compared with the offered
 * version, and how a signed trusted comment is matched against the offer. Debs come from dpkg-deb
 * through build_deb. rpm bytes are assembled here by rpm_header and rpm_package with just enough
 * structure for the reader. result_text folds success and error into one string, so each case
 * compares against a single expected text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <vector>

#include "test_support.h"
#include "update/package_version.h"

using namespace orvex::update;
using namespace orvex::update::testing;

namespace {

std::span<const unsigned char> bytes_of(const std::string& s) {
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

std::string be32(std::uint32_t v) {
    // Big-endian: 1001 becomes the bytes 00 00 03 E9.
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

struct Tag {
    std::uint32_t tag;
    std::uint32_t type;
    std::string data; // strings carry their NUL
};

// An rpm header structure: magic, index entries, data store.
std::string rpm_header(const std::vector<Tag>& tags) {
    // Each index entry holds tag, type, the data's offset into the store and a count of 1, so each
    // tag's data starts where the previous one ended. The eight magic bytes are followed by the
    // entry count and the store size.
    std::string index, store;
    for (const auto& t : tags) {
        index +=
            be32(t.tag) + be32(t.type) + be32(static_cast<std::uint32_t>(store.size())) + be32(1);
        store += t.data;
    }
    return std::string("\x8E\xAD\xE8\x01\0\0\0\0", 8) +
           be32(static_cast<std::uint32_t>(tags.size())) +
           be32(static_cast<std::uint32_t>(store.size())) + index + store;
}

// Lead, a signature header whose store is 5 bytes (so padding to 8 follows it), the main header.
std::string rpm_package(const std::vector<Tag>& main_tags) {
    // The lead is its 4 magic bytes plus 92 zeros, 96 bytes in all. The signature header then
    // spans 8 + 4 + 4 + 16 + 5 = 37 bytes and ends at 133, so 3 zero bytes pad to 136 before the
    // main header.
    std::string bytes = std::string("\xED\xAB\xEE\xDB", 4) + std::string(92, '\0');
    bytes += rpm_header({{1000, 7, std::string("\x01\x02\x03\x04\x05", 5)}});
    bytes.append((8 - bytes.size() % 8) % 8, '\0');
    return bytes + rpm_header(main_tags);
}

std::string result_text(const std::expected<std::string, std::string>& r) {
    return r ? *r : "error: " + r.error();
}

} // namespace

// Built by dpkg-deb in each compression its control archive may use.
TEST(PackageVersion, ReadsTheVersionOfARealDeb) {
    TempDir tmp;
    const struct {
        std::string version;
        std::string compression;
    } cases[] = {
        {"2.8.0", "xz"},   {"2.8.0", "gzip"},      {"2.8.0", "zstd"},
        {"2.8.0", "none"}, {"1:2.8.0~rc.1", "xz"},
    };
    for (const auto& c : cases) {
        // Each version and compression gets its own tree and file, so cases do not overwrite each
        // other. The epoch form comes back verbatim.
        const auto deb = build_deb(tmp.path(), c.version, c.compression);
        EXPECT_EQ(result_text(deb_package_version(bytes_of(read_file(deb)))), c.version)
            << c.compression;
    }
    EXPECT_EQ(result_text(deb_package_version(bytes_of("\x7f"
                                                       "ELF an AppImage"))),
              "error: the update package is not a Debian package");
    // The ar magic and its first member, then nothing: no control archive.
    EXPECT_EQ(result_text(deb_package_version(bytes_of(
                  "!<arch>\ndebian-binary   1700000000  0     0     100644  4         `\n2.0\n"))),
              "error: the Debian package has no control archive");
}

TEST(PackageVersion, ReadsTheVersionTagOfAnRpmHeader) {
    // Tag 1001 is the one the reader takes as the version, as the "no version tag" case shows by
    // dropping it.
    const std::vector<Tag> good = {{1000, 6, std::string("kestravane-orvex-desktop\0", 25)},
                                   {1001, 6, std::string("2.8.0\0", 6)},
                                   {1002, 6, std::string("1\0", 2)}};
    const std::string whole = rpm_package(good);
    // Cutting 4 bytes leaves the main header's store short of its declared size. Cutting to 50
    // bytes leaves no full lead and is reported as the wrong format. A version of type 4, or one
    // without its NUL, is malformed.
    const struct {
        std::string name;
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"good", whole, "2.8.0"},
        {"not rpm", "MZ not an rpm" + std::string(100, '\0'),
         "error: the update package is not an RPM package"},
        {"cut in the main header", whole.substr(0, whole.size() - 4),
         "error: the RPM package's header is truncated"},
        {"cut in the lead", whole.substr(0, 50), "error: the update package is not an RPM package"},
        {"no version tag", rpm_package({good[0], good[2]}),
         "error: the RPM package's header has no version"},
        {"version not a string", rpm_package({{1001, 4, std::string("\0\0\0\1", 4)}}),
         "error: the RPM package's version tag is malformed"},
        {"version without its NUL", rpm_package({{1001, 6, "2.8.0"}}),
         "error: the RPM package's version tag is malformed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(result_text(rpm_package_version(bytes_of(c.bytes))), c.expected) << c.name;
}

TEST(PackageVersion, MatchesTheOfferedVersion) {
    // A numeric epoch is ignored and ~ matches -. Build metadata must be on both sides, a two-part
    // version never equals a three-part one, and an empty string or non-numeric epoch fails.
    const struct {
        const char* carried;
        const char* offered;
        bool matches;
    } cases[] = {
        {"2.8.0", "2.8.0", true},
        {"1:2.8.0", "2.8.0", true},
        {"2.8.0~rc.1", "2.8.0-rc.1", true},
        {"2.8.0-rc.1", "2.8.0-rc.1", true},
        {"2.8.0+build.7", "2.8.0+build.7", true},
        {"2.7.0", "2.8.0", false},
        {"2.8.0", "2.8.0-rc.1", false},
        {"2.8.0-1", "2.8.0", false}, // a Debian revision reads as a pre-release: not the offer
        {"2.8.0+build.7", "2.8.0", false},
        {"2.8", "2.8.0", false},
        {"", "2.8.0", false},
        {"x:2.8.0", "2.8.0", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(package_version_matches(c.carried, c.offered), c.matches)
            << c.carried << " vs " << c.offered;
}

TEST(PackageVersion, ChecksTheDebBeforeItIsInstalled) {
    TempDir tmp;
    const std::string old_deb = read_file(build_deb(tmp.path(), "2.7.0"));
    // The offer is compared with the version read from the deb. A deb passed in as an rpm fails
    // the format check instead.
    EXPECT_EQ(check_package_version(BundleKind::deb, bytes_of(old_deb), "99.0.0").error(),
              "the package carries version 2.7.0, but 99.0.0 is offered");
    EXPECT_TRUE(check_package_version(BundleKind::deb, bytes_of(old_deb), "2.7.0").has_value());
    EXPECT_EQ(check_package_version(BundleKind::rpm, bytes_of(old_deb), "2.7.0").error(),
              "the update package is not an RPM package");
    // An AppImage carries no version read here: the trusted comment binds it.
    EXPECT_TRUE(check_package_version(BundleKind::appimage, bytes_of(old_deb), "99.0.0"));
}

TEST(TrustedComment, NamesThatDifferFromTheOfferAreRefused) {
    // The file name is compared with the URL's last path segment, with the query dropped and
    // percent escapes decoded. Missing version or file fields are accepted and a leading v on the
    // named version is ignored, but an empty version field is refused.
    const std::string url = "https://h/releases/Kestravane-Orvex_2.8.0_amd64.deb?token=1";
    const struct {
        std::string comment;
        std::string download_url;
        std::string error; // empty: accepted
    } cases[] = {
        {"timestamp:1800000000\tfile:Kestravane-Orvex_2.8.0_amd64.deb\thashed", url, ""},
        {"timestamp:1800000000", url, ""},
        {"", url, ""},
        {"version:2.8.0\tfile:Kestravane-Orvex_2.8.0_amd64.deb", url, ""},
        {"version:v2.8.0", url, ""},
        {"file:Kestravane Orvex.AppImage", "https://h/Kestravane%20Orvex.AppImage", ""},
        {"version:2.7.0\tfile:Kestravane-Orvex_2.8.0_amd64.deb", url,
         "the signed trusted comment names version 2.7.0, but 2.8.0 is offered"},
        {"version:", url, "the signed trusted comment names version , but 2.8.0 is offered"},
        {"timestamp:1800000000\tfile:Kestravane-Orvex_2.7.0_amd64.deb", url,
         "the signed trusted comment names the file Kestravane-Orvex_2.7.0_amd64.deb, but the "
         "package was downloaded as Kestravane-Orvex_2.8.0_amd64.deb"},
        {"file:package", "https://h/p",
         "the signed trusted comment names the file package, but "
         "the package was downloaded as p"},
    };
    for (const auto& c : cases) {
        const auto r = check_trusted_comment(c.comment, "2.8.0", c.download_url);
        EXPECT_EQ(r ? std::string() : r.error(), c.error) << c.comment;
    }
}
