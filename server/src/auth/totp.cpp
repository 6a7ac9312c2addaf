/*
 * Makes and checks time-based one-time codes. A secret is 20 random bytes encoded as base32; to
 * check a code it is decoded back to raw bytes and used as the HMAC-SHA1 key over a 30-second
 * counter. `totp_step` tries the current step and the one on each side and returns the step that
 * matched, so `UsedCodeSteps::claim` can refuse a code whose step was already used. `totp_verify`
 * only asks whether any step matched.
 */
#include "auth/totp.h"

#include <array>
#include <cctype>

#include <fmt/format.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sodium.h>

namespace orvex::auth {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

std::string base32_encode(const unsigned char* data, std::size_t len) {
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (std::size_t i = 0; i < len; ++i) {
        buffer = (buffer << 8) | data[i];
        bits += 8;
        // Bits are emitted five at a time, starting from the oldest bits in the buffer.
        while (bits >= 5) {
            out += kAlphabet[(buffer >> (bits - 5)) & 31U];
            bits -= 5;
        }
    }
    // Leftover bits are padded with zeros and no '=' is added. Secrets are 20 bytes (160 bits),
    // which gives exactly 32 characters with no leftover.
    if (bits > 0) out += kAlphabet[(buffer << (5 - bits)) & 31U];
    return out;
}

std::string hotp(const std::string& key, std::uint64_t counter) {
    std::array<unsigned char, 8> msg{};
    // The counter is written big-endian into 8 bytes.
    for (int i = 7; i >= 0; --i) {
        msg[static_cast<std::size_t>(i)] = static_cast<unsigned char>(counter & 0xFF);
        counter >>= 8;
    }
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    unsigned mac_len = 0;
    HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), msg.data(), msg.size(), mac.data(),
         &mac_len);
    // The offset is 0–15, so `offset + 3` is at most 18, inside the 20-byte SHA-1 output.
    const unsigned offset = mac[mac_len - 1] & 0x0FU;
    // Masking the top bit leaves a 31-bit value.
    const std::uint32_t bin = ((mac[offset] & 0x7FU) << 24) | (mac[offset + 1] << 16) |
                              (mac[offset + 2] << 8) | mac[offset + 3];
    // The value is reduced to six digits with zero padding, so 1234 becomes "001234".
    return fmt::format("{:06}", bin % 1000000U);
}

} // namespace

std::string new_totp_secret() {
    std::array<unsigned char, 20> raw{};
    randombytes_buf(raw.data(), raw.size());
    return base32_encode(raw.data(), raw.size());
}

std::optional<std::string> base32_decode(std::string_view text) {
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        // Padding and spaces are skipped, and input is upper-cased, so lower-case secrets decode
        // too.
        if (c == '=' || c == ' ') continue;
        auto pos = kAlphabet.find(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        if (pos == std::string_view::npos) return std::nullopt;
        buffer = (buffer << 5) | static_cast<unsigned>(pos);
        bits += 5;
        // Each full 8 bits yields one byte; fewer than 8 trailing bits are dropped. For example,
        // 32 characters give 20 bytes.
        if (bits >= 8) {
            out += static_cast<char>((buffer >> (bits - 8)) & 0xFFU);
            bits -= 8;
        }
    }
    return out;
}

std::string totp_code(std::string_view secret_base32, std::int64_t unix_seconds) {
    auto key = base32_decode(secret_base32);
    // For non-negative times the step is unix seconds divided by 30, so times 0–29 are step 0.
    return hotp(key.value_or(""), static_cast<std::uint64_t>(unix_seconds / 30));
}

std::optional<std::int64_t> totp_step(std::string_view secret_base32, std::string_view code,
                                      std::int64_t unix_seconds) {
    // The length check ensures the comparison below can read 6 bytes of `code`; `expected` is
    // always 6 characters.
    if (code.size() != 6) return std::nullopt;
    // At unix time 1000 the tried times are 970, 1000 and 1030, which are steps 32, 33 and 34.
    for (std::int64_t drift = -1; drift <= 1; ++drift) {
        const auto at = unix_seconds + drift * 30;
        auto expected = totp_code(secret_base32, at);
        // `sodium_memcmp` compares in constant time, so the time taken does not show where the
        // digits differ.
        if (sodium_memcmp(expected.data(), code.data(), 6) == 0) return at / 30;
    }
    return std::nullopt;
}

bool totp_verify(std::string_view secret_base32, std::string_view code, std::int64_t unix_seconds) {
    return totp_step(secret_base32, code, unix_seconds).has_value();
}

bool UsedCodeSteps::claim(const std::string& user_id, std::int64_t step) {
    std::lock_guard lock(mutex_);
    // A user's first claim is stored and accepted. After that, only a strictly later step is
    // accepted: with 33 stored, 33 is refused and 34 is accepted and stored.
    auto [it, fresh] = last_.try_emplace(user_id, step);
    if (fresh) return true;
    if (step <= it->second) return false;
    it->second = step;
    return true;
}

std::string totp_uri(std::string_view secret_base32, std::string_view username) {
    std::string label;
    for (char c : username) {
        auto u = static_cast<unsigned char>(c);
        // Any other byte is percent-encoded, so '@' becomes %40 and a space %20. Each byte of a
        // multibyte character is encoded on its own.
        label += std::isalnum(u) || c == '.' || c == '_' || c == '-' ? std::string(1, c)
                                                                     : fmt::format("%{:02X}", u);
    }
    return fmt::format("otpauth://totp/Orvex:{}?secret={}&issuer=Orvex&digits=6&period=30", label,
                       secret_base32);
}

} // namespace orvex::auth
