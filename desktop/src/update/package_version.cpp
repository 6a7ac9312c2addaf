/*
 * Reads the version a deb or rpm package declares about itself, and checks it and the fields of a
 * signed trusted comment against the offered version. For a deb, libarchive opens the outer ar
 * archive in memory, finds the control.tar member, opens that as a tar and takes the control
 * file's Version field. For an rpm, the binary headers are walked by hand: skip the fixed lead,
 * bound the signature header, align to the main header and search its index for the version tag.
 */
#include "update/package_version.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <archive.h>
#include <archive_entry.h>
#include <fmt/format.h>

#include "update/semver.h"
#include "update/version.h"

namespace orvex::update {
namespace {

// 16 << 20 is 16 MiB, the cap on any one archive entry read into memory.
constexpr std::size_t max_control_bytes = std::size_t{16} << 20;
constexpr std::uint32_t rpm_tag_version = 1001;
constexpr std::uint32_t rpm_type_string = 6;

struct ArchiveDeleter {
    void operator()(archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveDeleter>;

std::string archive_failure(archive* a) {
    const char* text = archive_error_string(a);
    return fmt::format("the Debian package cannot be read: {}", text ? text : "unknown error");
}

// The current entry's data, at most max_control_bytes.
std::expected<std::string, std::string> entry_data(archive* a) {
    std::string data;
    std::array<char, 65536> buf{};
    la_ssize_t n = 0;
    while ((n = archive_read_data(a, buf.data(), buf.size())) > 0) {
        // Checked before appending, so data never grows past the cap; a 17 MiB entry fails on the
        // chunk that would cross 16 MiB.
        if (data.size() + static_cast<std::size_t>(n) > max_control_bytes)
            return std::unexpected("the Debian package's control part is too large");
        data.append(buf.data(), static_cast<std::size_t>(n));
    }
    if (n < 0) return std::unexpected(archive_failure(a));
    return data;
}

// The data of the first entry whose name `wanted` accepts, or nothing.
template <class Wanted>
std::expected<std::optional<std::string>, std::string> find_entry(archive* a, Wanted wanted) {
    archive_entry* entry = nullptr;
    int rc = ARCHIVE_OK;
    // Stops at the first accepted entry, so a later entry with the same name is never read.
    while ((rc = archive_read_next_header(a, &entry)) == ARCHIVE_OK) {
        const char* name = archive_entry_pathname(entry);
        if (name == nullptr || !wanted(std::string_view(name))) continue;
        auto data = entry_data(a);
        if (!data) return std::unexpected(data.error());
        return std::optional<std::string>(std::move(*data));
    }
    if (rc != ARCHIVE_EOF) return std::unexpected(archive_failure(a));
    return std::optional<std::string>{};
}

// With ar only the outer ar format is enabled; otherwise every compression filter libarchive
// supports is enabled together with tar, so a compressed control.tar can open. Returns null when
// opening fails.
ArchivePtr open_memory(const void* data, std::size_t size, bool ar) {
    ArchivePtr a(archive_read_new());
    if (ar) {
        archive_read_support_format_ar(a.get());
    } else {
        archive_read_support_filter_all(a.get());
        archive_read_support_format_tar(a.get());
    }
    if (archive_read_open_memory(a.get(), data, size) != ARCHIVE_OK) return nullptr;
    return a;
}

std::expected<std::string, std::string> control_field(std::string_view control,
                                                      std::string_view field) {
    while (!control.empty()) {
        const auto nl = control.find('\n');
        std::string_view line = control.substr(0, nl);
        // The field name must start the line and be followed directly by ':', so "Version:
        // 1:2.8.0~rc.1" yields "1:2.8.0~rc.1", while "Versions:" and " Version:" do not match; the
        // comparison is case-sensitive.
        if (line.size() > field.size() && line.starts_with(field) && line[field.size()] == ':')
            return std::string(trim_whitespace(line.substr(field.size() + 1)));
        if (nl == std::string_view::npos) break;
        control.remove_prefix(nl + 1);
    }
    return std::unexpected(fmt::format("the Debian package's control file has no {}", field));
}

// Big-endian 32-bit read: the bytes 00 00 03 E9 give 1001. Callers keep at + 3 inside b.
std::uint32_t be32(std::span<const unsigned char> b, std::size_t at) {
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
           std::uint32_t{b[at + 2]} << 8 | std::uint32_t{b[at + 3]};
}

// Offsets into the whole package for one rpm header: 16-byte index entries followed by the data
// store; end is one past the store.
struct RpmHeader {
    std::size_t index = 0; // first index entry
    std::size_t count = 0; // index entries
    std::size_t store = 0; // start of the data store
    std::size_t store_size = 0;
    std::size_t end = 0;
};

std::expected<RpmHeader, std::string> rpm_header_at(std::span<const unsigned char> b,
                                                    std::size_t at) {
    static constexpr std::array<unsigned char, 4> magic{0x8E, 0xAD, 0xE8, 0x01};
    // Needs 16 bytes at `at`: the 4 compared bytes, 4 unread ones, the entry count at +8 and the
    // store size at +12.
    if (at > b.size() || b.size() - at < 16 || !std::equal(magic.begin(), magic.end(), &b[at]))
        return std::unexpected("the RPM package's header is malformed");
    RpmHeader h;
    h.count = be32(b, at + 8);
    h.store_size = be32(b, at + 12);
    h.index = at + 16;
    const std::size_t rest = b.size() - h.index;
    // count is compared with rest / 16 before it is multiplied, so count * 16 cannot overflow;
    // with 888 bytes after the preamble, count 10 takes 160 and leaves at most 728 for the store.
    if (h.count > rest / 16 || h.store_size > rest - h.count * 16)
        return std::unexpected("the RPM package's header is truncated");
    h.store = h.index + h.count * 16;
    h.end = h.store + h.store_size;
    return h;
}

std::string without_leading_v(std::string_view text) {
    while (text.starts_with('v'))
        text.remove_prefix(1);
    return std::string(text);
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The last path segment of an address, percent-decoded.
std::string url_file_name(std::string_view url) {
    url = url.substr(0, url.find_first_of("?#"));
    const std::string_view segment = url.substr(url.rfind('/') + 1);
    std::string out;
    for (std::size_t i = 0; i < segment.size(); ++i) {
        const int high = i + 2 < segment.size() ? hex_digit(segment[i + 1]) : -1;
        const int low = i + 2 < segment.size() ? hex_digit(segment[i + 2]) : -1;
        // Only a '%' followed by two hex digits is decoded: "orvex%202.8.0.deb" gives "orvex
        // 2.8.0.deb", while "%zz" or a trailing "%4" stays as written.
        if (segment[i] == '%' && high >= 0 && low >= 0) {
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += segment[i];
        }
    }
    return out;
}

} // namespace

std::expected<std::string, std::string> deb_package_version(std::span<const unsigned char> deb) {
    const std::string_view bytes(reinterpret_cast<const char*>(deb.data()), deb.size());
    if (!(bytes.starts_with("!<arch>\n") && bytes.substr(8, 13) == "debian-binary"))
        return std::unexpected("the update package is not a Debian package");
    ArchivePtr ar = open_memory(deb.data(), deb.size(), true);
    if (!ar) return std::unexpected("the Debian package cannot be read");
    auto control_tar =
        find_entry(ar.get(), [](std::string_view n) { return n.starts_with("control.tar"); });
    if (!control_tar) return std::unexpected(control_tar.error());
    if (!*control_tar) return std::unexpected("the Debian package has no control archive");
    // tar reads from the string held by control_tar, which was declared first and so outlives tar.
    ArchivePtr tar = open_memory((*control_tar)->data(), (*control_tar)->size(), false);
    if (!tar) return std::unexpected("the Debian package's control archive cannot be read");
    auto control = find_entry(
        tar.get(), [](std::string_view n) { return n == "./control" || n == "control"; });
    if (!control) return std::unexpected(control.error());
    if (!*control) return std::unexpected("the Debian package has no control file");
    return control_field(**control, "Version");
}

std::expected<std::string, std::string> rpm_package_version(std::span<const unsigned char> rpm) {
    constexpr std::size_t lead_size = 96;
    // The 96-byte lead must be present and begin with the four bytes checked here.
    if (rpm.size() < lead_size || be32(rpm, 0) != 0xEDABEEDB)
        return std::unexpected("the update package is not an RPM package");
    auto signature = rpm_header_at(rpm, lead_size);
    if (!signature) return std::unexpected(signature.error());
    // (1234 + 7) / 8 * 8 is 1240, while an end of 1240 stays 1240.
    auto header = rpm_header_at(rpm, (signature->end + 7) / 8 * 8); // padded to 8 bytes
    if (!header) return std::unexpected(header.error());
    for (std::size_t i = 0; i < header->count; ++i) {
        // Each index entry has the tag at +0, the type at +4 and an offset into the store at +8;
        // rpm_header_at already checked that all count entries fit.
        const std::size_t entry = header->index + i * 16;
        if (be32(rpm, entry) != rpm_tag_version) continue;
        const std::size_t offset = be32(rpm, entry + 8);
        if (be32(rpm, entry + 4) != rpm_type_string || offset >= header->store_size)
            return std::unexpected("the RPM package's version tag is malformed");
        const std::string_view store(reinterpret_cast<const char*>(rpm.data()) + header->store,
                                     header->store_size);
        // The value runs to the first NUL at or after offset within the store; with no NUL it
        // would run off the store, so it is refused.
        const auto nul = store.find('\0', offset);
        if (nul == std::string_view::npos)
            return std::unexpected("the RPM package's version tag is malformed");
        return std::string(store.substr(offset, nul - offset));
    }
    return std::unexpected("the RPM package's header has no version");
}

bool package_version_matches(std::string_view package_version, std::string_view offered) {
    std::string text(package_version);
    // An epoch is dropped only when everything before the colon is digits: "1:2.8.0" becomes
    // "2.8.0", while ":2.8.0" keeps its colon and then fails to parse.
    if (const auto colon = text.find(':');
        colon != std::string::npos && colon > 0 && text.find_first_not_of("0123456789") == colon)
        text.erase(0, colon + 1);
    // Only the first '~' is replaced: "2.8.0~rc.1" becomes "2.8.0-rc.1".
    if (const auto tilde = text.find('~'); tilde != std::string::npos) text[tilde] = '-';
    const auto carried = parse_semver(text);
    const auto wanted = parse_semver(offered);
    // Either side failing to parse means no match; the defaulted == also compares build metadata.
    return carried && wanted && *carried == *wanted;
}

std::expected<void, std::string> check_package_version(BundleKind kind,
                                                       std::span<const unsigned char> package,
                                                       std::string_view offered) {
    std::expected<std::string, std::string> carried;
    if (kind == BundleKind::deb)
        carried = deb_package_version(package);
    else if (kind == BundleKind::rpm)
        carried = rpm_package_version(package);
    else
        return {};
    if (!carried) return std::unexpected(carried.error());
    if (!package_version_matches(*carried, offered)) {
        return std::unexpected(
            fmt::format("the package carries version {}, but {} is offered", *carried, offered));
    }
    return {};
}

std::expected<void, std::string> check_trusted_comment(std::string_view trusted_comment,
                                                       std::string_view offered,
                                                       std::string_view download_url) {
    // Fields split on tabs and each on its first colon; for "file:orvex.deb\tversion:v2.8.0" both
    // are checked, other keys are skipped, and a repeated key is checked each time.
    while (!trusted_comment.empty()) {
        const auto tab = trusted_comment.find('\t');
        const std::string_view field = trusted_comment.substr(0, tab);
        const auto colon = field.find(':');
        const std::string_view key = field.substr(0, colon);
        const std::string_view value =
            colon == std::string_view::npos ? std::string_view{} : field.substr(colon + 1);
        if (key == "version" && !package_version_matches(without_leading_v(value), offered)) {
            return std::unexpected(fmt::format(
                "the signed trusted comment names version {}, but {} is offered", value, offered));
        }
        if (key == "file" && value != url_file_name(download_url)) {
            return std::unexpected(fmt::format("the signed trusted comment names the file {}, but "
                                               "the package was downloaded as {}",
                                               value, url_file_name(download_url)));
        }
        if (tab == std::string_view::npos) break;
        trusted_comment.remove_prefix(tab + 1);
    }
    return {};
}

} // namespace orvex::update
