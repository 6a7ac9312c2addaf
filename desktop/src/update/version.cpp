/*
 * Trims Unicode white space from UTF-8 text, reduces a version text to its numeric core, and
 * orders two such cores by number. trim_whitespace looks at one UTF-8 sequence at each end and
 * strips it while it decodes to a listed white-space code point. normalize trims the text, drops a
 * leading v or V, cuts it at the first '-' and then at the first '+', and drops a fourth component
 * that is exactly "0". compare_versions normalizes both sides, reads every dot-separated piece as
 * a decimal u64, and compares them piece by piece.
 */
#include "update/version.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

namespace orvex::update {
namespace {

bool is_white_space(char32_t c) {
    switch (c) {
    case U'\t':
    case U'\n':
    case U'\v':
    case U'\f':
    case U'\r':
    case U' ':
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        // Besides the cases listed, every code point from U+2000 through U+200A counts as white
        // space.
        return c >= 0x2000 && c <= 0x200A;
    }
}

// Length of the UTF-8 sequence that starts at `lead`, 0 for a byte that cannot start one.
std::size_t sequence_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

char32_t decode(std::string_view seq) {
    const auto lead = static_cast<unsigned char>(seq[0]);
    if (seq.size() == 1) return lead;
    // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. Example: "\xC2\xA0" gives 0xC2 & 0x1F = 2, then (2 << 6) | (0xA0 & 0x3F) = 0xA0.
    char32_t c = lead & (0x7Fu >> seq.size());
    for (std::size_t i = 1; i < seq.size(); ++i)
        c = (c << 6) | (static_cast<unsigned char>(seq[i]) & 0x3Fu);
    return c;
}

// The white-space code point at the front (or back) of `s` and its length in bytes, else 0.
std::size_t space_at_front(std::string_view s) {
    // Reads s[0], so `s` must not be empty; trim_whitespace only calls it on non-empty text.
    const std::size_t n = sequence_length(static_cast<unsigned char>(s[0]));
    if (n == 0 || n > s.size()) return 0;
    return is_white_space(decode(s.substr(0, n))) ? n : 0;
}

std::size_t space_at_back(std::string_view s) {
    // Steps back over continuation bytes to the last lead byte. Example: for "1.0\xC2\xA0", n=1
    // lands on 0xA0 (a continuation byte), and n=2 lands on 0xC2, whose length is 2, so two bytes
    // are trimmed. A lead byte whose length does not match n stops the trimming.
    for (std::size_t n = 1; n <= 4 && n <= s.size(); ++n) {
        const auto lead = static_cast<unsigned char>(s[s.size() - n]);
        if ((lead & 0xC0) == 0x80) continue; // continuation byte: look further back
        if (sequence_length(lead) != n) return 0;
        return is_white_space(decode(s.substr(s.size() - n))) ? n : 0;
    }
    return 0;
}

// Always yields at least one piece: "" gives {""}, and "1..2" gives {"1", "", "2"}. Empty pieces
// are kept so that numeric_components can reject them.
std::vector<std::string_view> split_dots(std::string_view s) {
    std::vector<std::string_view> parts;
    for (;;) {
        const auto dot = s.find('.');
        parts.push_back(s.substr(0, dot));
        if (dot == std::string_view::npos) return parts;
        s.remove_prefix(dot + 1);
    }
}

std::optional<std::vector<std::uint64_t>> numeric_components(std::string_view normalized) {
    std::vector<std::uint64_t> numbers;
    for (std::string_view piece : split_dots(normalized)) {
        // Besides empty pieces, this rejects signs, spaces and any other non-digit characters.
        if (piece.empty() ||
            !std::ranges::all_of(piece, [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        std::uint64_t value = 0;
        const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // from_chars fails on values above the u64 range, such as "18446744073709551616", so such
        // a version has no order.
        if (ec != std::errc{} || end != piece.data() + piece.size()) return std::nullopt;
        numbers.push_back(value);
    }
    return numbers;
}

} // namespace

std::string_view trim_whitespace(std::string_view text) {
    while (!text.empty()) {
        const std::size_t n = space_at_front(text);
        if (n == 0) break;
        text.remove_prefix(n);
    }
    while (!text.empty()) {
        const std::size_t n = space_at_back(text);
        if (n == 0) break;
        text.remove_suffix(n);
    }
    return text;
}

std::string normalize(std::string_view version) {
    std::string_view s = trim_whitespace(version);
    if (!s.empty() && (s.front() == 'v' || s.front() == 'V')) s.remove_prefix(1);
    // Cuts at '-' before '+', so both "1.0-rc+b" and "1.0+b-x" become "1.0".
    s = s.substr(0, s.find('-'));
    s = s.substr(0, s.find('+'));
    const auto parts = split_dots(s);
    if (parts.size() == 4 && parts[3] == "0") {
        return std::string(parts[0]) + "." + std::string(parts[1]) + "." + std::string(parts[2]);
    }
    return std::string(s);
}

std::optional<VersionOrder> compare_versions(std::string_view a, std::string_view b) {
    const std::string na = normalize(a);
    const std::string nb = normalize(b);
    // Input such as "v", or " -rc", normalizes to empty.
    if (na.empty() || nb.empty()) return std::nullopt;
    const auto xa = numeric_components(na);
    const auto xb = numeric_components(nb);
    if (!xa || !xb) return std::nullopt;
    // A missing component counts as 0. "1.2" against "1.2.0" compares [1,2] with [1,2,0], and the
    // third step compares 0 with 0, so the result is equal.
    const std::size_t n = std::max(xa->size(), xb->size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t pa = i < xa->size() ? (*xa)[i] : 0;
        const std::uint64_t pb = i < xb->size() ? (*xb)[i] : 0;
        if (pa != pb) return pa > pb ? VersionOrder::greater : VersionOrder::less;
    }
    return VersionOrder::equal;
}

} // namespace orvex::update
