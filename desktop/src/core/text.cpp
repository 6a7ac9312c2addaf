/*
 * Formats values for log records and error texts. format_duration picks the largest unit that fits
 * and prints an exact decimal through decimal. lossy_utf8 and quoted both walk the bytes with
 * utf8_step, which tells a valid UTF-8 sequence from an invalid run. lossy_utf8 keeps valid text
 * and replaces each invalid run with U+FFFD; quoted escapes ASCII specials and prints each invalid
 * byte as \xNN.
 */
#include "core/text.h"

#include <array>
#include <cstdint>
#include <optional>

#include <fmt/format.h>

namespace orvex {
namespace {

// Writes integer, then '.' and the fraction with trailing zeros removed (none when zero).
std::string decimal(std::uint64_t integer, std::uint64_t fraction, int digits,
                    std::string_view unit) {
    std::string out = std::to_string(integer);
    if (fraction != 0) {
        // Zero-padding to the unit's width keeps the fraction's place: 1000050 ns is 1 ms and 50,
        // padded to 000050 and trimmed to 00005, giving 1.00005ms.
        std::string frac = fmt::format("{:0{}}", fraction, digits);
        while (!frac.empty() && frac.back() == '0')
            frac.pop_back();
        out += '.' + frac;
    }
    out += unit;
    return out;
}

// Length of the valid UTF-8 sequence at s[i], or the length of the maximal invalid subpart
// (negative) that a decoder replaces with one U+FFFD.
int utf8_step(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return 1;
    int need = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    // Continuation bytes 0x80 to 0xBF and lead bytes 0xC0, 0xC1 and 0xF5 to 0xFF can never start a
    // sequence, so they fall to the final else.
    if (c >= 0xC2 && c <= 0xDF)
        need = 1;
    else if (c == 0xE0) {
        need = 2;
        // The narrowed range for the first continuation byte rules out overlong forms after E0 and
        // F0, surrogates after ED, and code points above U+10FFFF after F4.
        lo = 0xA0;
    } else if (c == 0xED) {
        need = 2;
        hi = 0x9F;
    } else if (c >= 0xE1 && c <= 0xEF)
        need = 2;
    else if (c == 0xF0) {
        need = 3;
        lo = 0x90;
    } else if (c == 0xF4) {
        need = 3;
        hi = 0x8F;
    } else if (c >= 0xF1 && c <= 0xF3)
        need = 3;
    else
        return -1;
    for (int k = 1; k <= need; ++k) {
        if (i + static_cast<std::size_t>(k) >= s.size()) return -k;
        const unsigned char n = b(i + static_cast<std::size_t>(k));
        // A failure at byte k gives -k, covering the lead and the k-1 bytes that passed: E2 82 41
        // gives -2, so E2 82 become one replacement and 41 is read next.
        if (n < (k == 1 ? lo : 0x80) || n > (k == 1 ? hi : 0xBF)) return -k;
    }
    return need + 1;
}

std::optional<std::string> escape_ascii(unsigned char c) {
    switch (c) {
    case '\0':
        return "\\0";
    case '\t':
        return "\\t";
    case '\r':
        return "\\r";
    case '\n':
        return "\\n";
    case '\\':
        return "\\\\";
    case '"':
        return "\\\"";
    default:
        break;
    }
    if (c < 0x20 || c == 0x7F) return fmt::format("\\u{{{:x}}}", c);
    return std::nullopt;
}

} // namespace

std::string format_duration(std::chrono::nanoseconds d) {
    // Negative durations print as 0ns.
    const auto ns = static_cast<std::uint64_t>(d.count() < 0 ? 0 : d.count());
    constexpr std::uint64_t k = 1000, m = 1000 * 1000, g = 1000 * 1000 * 1000;
    // 1.5 s is 1500000000 ns: 1 and then 500000000 over nine digits, trimmed to 5, giving 1.5s.
    if (ns >= g) return decimal(ns / g, ns % g, 9, "s");
    if (ns >= m) return decimal(ns / m, ns % m, 6, "ms");
    if (ns >= k) return decimal(ns / k, ns % k, 3, "µs");
    return decimal(ns, 0, 0, "ns");
}

std::string lossy_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const int step = utf8_step(bytes, i);
        if (step > 0) {
            out.append(bytes.substr(i, static_cast<std::size_t>(step)));
            i += static_cast<std::size_t>(step);
        } else {
            // The UTF-8 bytes of U+FFFD.
            out += "\xEF\xBF\xBD";
            i += static_cast<std::size_t>(-step);
        }
    }
    return out;
}

std::string quoted(std::string_view bytes) {
    std::string out = "\"";
    for (std::size_t i = 0; i < bytes.size();) {
        const int step = utf8_step(bytes, i);
        if (step == 1) {
            const auto c = static_cast<unsigned char>(bytes[i]);
            out += escape_ascii(c).value_or(std::string(1, static_cast<char>(c)));
            i += 1;
        } else if (step > 1) {
            out.append(bytes.substr(i, static_cast<std::size_t>(step)));
            i += static_cast<std::size_t>(step);
        } else {
            for (int k = 0; k < -step; ++k)
                out +=
                    fmt::format("\\x{:02X}",
                                static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]));
            i += static_cast<std::size_t>(-step);
        }
    }
    return out + "\"";
}

} // namespace orvex
