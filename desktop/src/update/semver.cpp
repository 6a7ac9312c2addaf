/*
 * Parses strict semantic versions and orders them. parse_semver reads the three numbers with
 * take_number and take_dot, then splits the rest at the first '+' into pre-release and build
 * parts, each validated by check_identifiers. operator<=> compares the numbers, then uses
 * compare_identifiers on the pre-release and finally on the build part.
 */
#include "update/semver.h"

#include <algorithm>
#include <charconv>

namespace orvex::update {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_ident_char(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}
bool all_digits(std::string_view s) {
    return std::ranges::all_of(s, is_digit);
}

// One numeric component, consuming it from the front of `s`.
std::expected<std::uint64_t, std::string> take_number(std::string_view& s, std::string_view what) {
    std::size_t n = 0;
    while (n < s.size() && is_digit(s[n]))
        ++n;
    if (n == 0) {
        if (s.empty())
            return std::unexpected("unexpected end of input while parsing " + std::string(what));
        return std::unexpected("unexpected character '" + std::string(1, s[0]) +
                               "' while parsing " + std::string(what));
    }
    // A lone "0" is allowed, but "02" is rejected before conversion.
    if (n > 1 && s[0] == '0')
        return std::unexpected("invalid leading zero in " + std::string(what));
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + n, value);
    // from_chars reports result_out_of_range above 18446744073709551615, so "18446744073709551616"
    // is refused rather than wrapped.
    if (ec != std::errc{})
        return std::unexpected("value of " + std::string(what) + " exceeds the 64-bit range");
    s.remove_prefix(n);
    return value;
}

std::expected<void, std::string> take_dot(std::string_view& s, std::string_view after) {
    if (s.empty()) return std::unexpected("unexpected end of input after " + std::string(after));
    if (s[0] != '.')
        return std::unexpected("unexpected character '" + std::string(1, s[0]) + "' after " +
                               std::string(after));
    s.remove_prefix(1);
    return {};
}

// Dot-separated identifiers of [0-9A-Za-z-], none empty; numeric pre-release ones without leading
// zeros.
std::expected<void, std::string> check_identifiers(std::string_view s, bool pre_release) {
    const std::string_view what = pre_release ? "pre-release identifier" : "build metadata";
    for (;;) {
        const auto dot = s.find('.');
        const std::string_view ident = s.substr(0, dot);
        // Catches an empty part, "a..b" and a trailing dot, so "2.7.9-" and "2.7.9+" fail here.
        if (ident.empty())
            return std::unexpected("empty identifier segment in " + std::string(what));
        if (!std::ranges::all_of(ident, is_ident_char))
            return std::unexpected("unexpected character in " + std::string(what) + " '" +
                                   std::string(ident) + "'");
        if (pre_release && ident.size() > 1 && ident[0] == '0' && all_digits(ident))
            return std::unexpected("invalid leading zero in pre-release identifier '" +
                                   std::string(ident) + "'");
        if (dot == std::string_view::npos) return {};
        s.remove_prefix(dot + 1);
    }
}

// Numeric identifiers by value (leading zeros, possible only in build metadata, break ties),
// numeric below alphanumeric, alphanumeric in ASCII order, a shorter list first on a tie.
std::strong_ordering compare_identifiers(std::string_view a, std::string_view b) {
    for (;;) {
        // Ends when either list runs out: both empty is equal, and the list that ran out ranks
        // lower, so "rc.1" < "rc.1.1" and no build metadata ranks below any.
        if (a.empty() || b.empty()) return !a.empty() <=> !b.empty();
        const std::string_view ia = a.substr(0, a.find('.'));
        const std::string_view ib = b.substr(0, b.find('.'));
        const bool na = all_digits(ia), nb = all_digits(ib);
        std::strong_ordering order = std::strong_ordering::equal;
        if (na && nb) {
            // Leading zeros are stripped for the value and "0" becomes empty; a longer digit
            // string is the larger number, then equal lengths compare as text, so 9 < 10.
            const std::string_view va = ia.substr(std::min(ia.find_first_not_of('0'), ia.size()));
            const std::string_view vb = ib.substr(std::min(ib.find_first_not_of('0'), ib.size()));
            order = va.size() <=> vb.size();
            if (order == 0) order = va <=> vb;
            // Equal values now differ only by leading zeros, and "01" ranks below "1" because '0'
            // sorts before '1'.
            if (order == 0) order = ia <=> ib;
        } else if (na != nb) {
            order = na ? std::strong_ordering::less : std::strong_ordering::greater;
        } else {
            order = ia <=> ib;
        }
        if (order != 0) return order;
        // Drops the identifier and its dot, or just the identifier when it was the last one.
        a.remove_prefix(std::min(ia.size() + 1, a.size()));
        b.remove_prefix(std::min(ib.size() + 1, b.size()));
    }
}

} // namespace

// Numbers print without leading zeros and the identifier parts are copied, so text from a parsed
// value parses back to the same value.
std::string SemVer::to_string() const {
    std::string s =
        std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    if (!pre.empty()) s += "-" + pre;
    if (!build.empty()) s += "+" + build;
    return s;
}

std::strong_ordering operator<=>(const SemVer& a, const SemVer& b) {
    if (auto c = a.major <=> b.major; c != 0) return c;
    if (auto c = a.minor <=> b.minor; c != 0) return c;
    if (auto c = a.patch <=> b.patch; c != 0) return c;
    // For example 2.8.0 ranks above 2.8.0-rc.1; when both or neither have a pre-release, the
    // identifiers decide.
    if (a.pre.empty() != b.pre.empty())
        return a.pre.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
    if (auto c = compare_identifiers(a.pre, b.pre); c != 0) return c;
    return compare_identifiers(a.build, b.build);
}

std::expected<SemVer, std::string> parse_semver(std::string_view text) {
    if (text.empty()) return std::unexpected("empty string, expected a semantic version");
    std::string_view s = text;
    SemVer v;
    auto major = take_number(s, "major version number");
    if (!major) return std::unexpected(major.error());
    // take_dot rejects both an early end and any other character, so "2.7" fails after the minor
    // number.
    if (auto dot = take_dot(s, "major version number"); !dot) return std::unexpected(dot.error());
    auto minor = take_number(s, "minor version number");
    if (!minor) return std::unexpected(minor.error());
    if (auto dot = take_dot(s, "minor version number"); !dot) return std::unexpected(dot.error());
    auto patch = take_number(s, "patch version number");
    if (!patch) return std::unexpected(patch.error());
    v.major = *major;
    v.minor = *minor;
    v.patch = *patch;
    // The first '+' ends the pre-release; a later '+' inside build metadata then fails
    // check_identifiers.
    const auto plus = s.find('+');
    std::string_view pre = s.substr(0, plus);
    const std::string_view build =
        plus == std::string_view::npos ? std::string_view{} : s.substr(plus + 1);
    if (!pre.empty()) {
        // Text after the patch must start with '-' or '+', so "2.7.9x" fails here naming 'x'.
        if (pre[0] != '-')
            return std::unexpected("unexpected character '" + std::string(1, pre[0]) +
                                   "' after patch version number");
        pre.remove_prefix(1);
        if (auto ok = check_identifiers(pre, true); !ok) return std::unexpected(ok.error());
        v.pre = std::string(pre);
    }
    // Build metadata is checked even when empty, so a bare trailing '+' is an error.
    if (plus != std::string_view::npos) {
        if (auto ok = check_identifiers(build, false); !ok) return std::unexpected(ok.error());
        v.build = std::string(build);
    }
    return v;
}

} // namespace orvex::update
