/*
 * Makes random identifiers and tokens from libsodium's generator, plus base64url coding, SHA-256
 * hex digests and slugs built from names.
 */
#include "util/ids.h"

#include <array>
#include <cctype>
#include <vector>

#include <fmt/format.h>
#include <sodium.h>

namespace orvex {

std::string new_uuid() {
    std::array<unsigned char, 16> b{};
    randombytes_buf(b.data(), b.size());
    // Forces the version nibble to 4 and the variant bits to 10, giving a version 4 UUID printed
    // as 8-4-4-4-12 lowercase hex.
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
    std::string out;
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += fmt::format("{:02x}", b[i]);
    }
    return out;
}

std::string base64url_encode(std::string_view raw) {
    const auto variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    // encoded_len counts a terminating NUL, so the string is cut at the first NUL after encoding.
    std::string out(sodium_base64_encoded_len(raw.size(), variant), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(raw.data()),
                      raw.size(), variant);
    out.resize(out.find('\0'));
    return out;
}

std::string base64url_decode(std::string_view text) {
    // Decoded output is shorter than the input, so text.size() + 1 bytes is enough.
    std::vector<unsigned char> buf(text.size() + 1);
    std::size_t len = 0;
    // With no ignore set and no end pointer, any invalid character fails and gives an empty
    // string, which is also what empty input decodes to.
    if (sodium_base642bin(buf.data(), buf.size(), text.data(), text.size(), nullptr, &len, nullptr,
                          sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(buf.data()), len);
}

std::string random_token(std::size_t bytes) {
    // The default 32 bytes encode to 43 characters.
    std::string raw(bytes, '\0');
    randombytes_buf(raw.data(), raw.size());
    return base64url_encode(raw);
}

std::string sha256_hex(std::string_view data) {
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(data.data()),
                       data.size());
    // bin2hex writes a NUL, so room is made for it and it is popped afterwards; the result is 64
    // lowercase hex characters.
    std::string hex(digest.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
    hex.pop_back();
    return hex;
}

std::string slugify(std::string_view name) {
    std::string out;
    for (char c : name) {
        auto u = static_cast<unsigned char>(c);
        // isalnum keeps only ASCII letters and digits in the default C locale; any other byte,
        // UTF-8 included, acts as a separator.
        if (std::isalnum(u)) {
            out += static_cast<char>(std::tolower(u));
        } else if (!out.empty() && out.back() != '-') {
            out += '-';
        }
    }
    while (!out.empty() && out.back() == '-')
        out.pop_back();
    // A name with no letters or digits, such as "!!!", becomes "org".
    return out.empty() ? "org" : out;
}

} // namespace orvex
