/*
 * Parses minisign public-key and signature files and verifies a package against them with
 * libsodium. Both file forms are split into lines, and their base64 lines are decoded into
 * fixed-size arrays after an exact length check that copy_bytes relies on. verify_signature checks
 * the key id first. It then checks the package signature, over the data itself or over its BLAKE2b
 * digest when prehashed, and finally the global signature over the signature bytes and the trusted
 * comment. verified_trusted_comment chains the decoding of the base64-wrapped key and signature
 * files with this verification, and verify_package keeps only its success or error.
 */
#include "update/minisign.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <fmt/format.h>
#include <sodium.h>

#include "update/version.h"

namespace orvex::update {
namespace {

constexpr std::string_view untrusted_prefix = "untrusted comment:";
constexpr std::string_view trusted_prefix = "trusted comment: ";

// Lines without their line ends ("\n" or "\r\n").
std::vector<std::string_view> lines_of(std::string_view text) {
    // A final line end adds no empty line: "a\nb\n" gives two lines, and empty text gives none.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    return lines;
}

// There is no bounds check here: callers must first confirm that `from` holds offset + N bytes, as
// the exact length tests in the parsers do.
template <std::size_t N>
void copy_bytes(std::array<unsigned char, N>& to, std::string_view from, std::size_t offset) {
    std::memcpy(to.data(), from.data() + offset, N);
}

// Bytes are printed from last to first, two uppercase hex digits each, to match how minisign
// displays a key id.
std::string hex_key_id(const std::array<unsigned char, 8>& id) {
    std::string out;
    for (auto it = id.rbegin(); it != id.rend(); ++it)
        out += fmt::format("{:02X}", *it);
    return out;
}

void init_sodium() {
    // The static initialiser runs sodium_init once before any libsodium use; its result is not
    // examined.
    static const int ready = sodium_init(); // thread-safe, idempotent
    (void)ready;
}

} // namespace

std::string MinisignPublicKey::key_id_hex() const {
    return hex_key_id(key_id);
}

std::expected<std::string, std::string> base64_decode(std::string_view text) {
    init_sodium();
    // This leaves room for 3 bytes per 4 characters plus slack for a partial group: 8 characters
    // reserve 9 bytes, though at most 6 decode.
    std::string out(text.size() / 4 * 3 + 3, '\0');
    std::size_t len = 0;
    const char* end = nullptr;
    // No characters are passed to ignore, and end must reach the end of the text, so embedded
    // whitespace or trailing garbage is rejected instead of partially decoded.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                          text.size(), nullptr, &len, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size()) {
        return std::unexpected("invalid base64");
    }
    out.resize(len);
    return out;
}

std::string base64_encode(std::string_view bytes) {
    init_sodium();
    // The encoded length counts a terminating NUL, which is dropped below.
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1); // the terminating NUL
    return out;
}

std::expected<MinisignPublicKey, std::string> parse_public_key(std::string_view file_text) {
    const auto lines = lines_of(file_text);
    if (lines.size() < 2 || !lines[0].starts_with(untrusted_prefix))
        return std::unexpected(
            "the public key is not a minisign public-key file (a comment line, then the key line)");
    // Only the second line is used; the text of the comment line is never read.
    auto raw = base64_decode(trim_whitespace(lines[1]));
    if (!raw) return std::unexpected("the public key line is not valid base64");
    // The 42 bytes are a 2-byte algorithm tag, the 8-byte key id copied from offset 2, and the
    // 32-byte key copied from offset 10.
    if (raw->size() != 42) return std::unexpected("the public key has the wrong length");
    if (raw->compare(0, 2, "Ed") != 0)
        return std::unexpected("the public key is not an Ed25519 minisign key");
    MinisignPublicKey key;
    copy_bytes(key.key_id, *raw, 2);
    copy_bytes(key.key, *raw, 10);
    return key;
}

std::expected<MinisignPublicKey, std::string> decode_public_key(std::string_view base64_file) {
    auto text = base64_decode(trim_whitespace(base64_file));
    if (!text) return std::unexpected("the public key is not valid base64");
    return parse_public_key(*text);
}

std::expected<MinisignSignature, std::string> parse_signature(std::string_view file_text) {
    const auto lines = lines_of(file_text);
    if (lines.size() < 4 || !lines[0].starts_with(untrusted_prefix) ||
        !lines[2].starts_with(trusted_prefix))
        return std::unexpected("the signature is not a minisign signature file");
    // The signature line is 74 bytes: a 2-byte algorithm tag, an 8-byte key id at offset 2 and a
    // 64-byte signature at offset 10. The global line is a bare 64-byte signature.
    auto sig = base64_decode(trim_whitespace(lines[1]));
    if (!sig || sig->size() != 74) return std::unexpected("the signature line is malformed");
    auto global = base64_decode(trim_whitespace(lines[3]));
    if (!global || global->size() != 64)
        return std::unexpected("the global signature line is malformed");
    MinisignSignature s;
    // "ED" marks the prehashed form and "Ed" the legacy form that signs the data directly; any
    // other tag is refused.
    if (sig->compare(0, 2, "ED") == 0)
        s.prehashed = true;
    else if (sig->compare(0, 2, "Ed") == 0)
        s.prehashed = false;
    else
        return std::unexpected("unsupported signature algorithm");
    copy_bytes(s.key_id, *sig, 2);
    copy_bytes(s.signature, *sig, 10);
    // The trusted comment is kept exactly as it appears after the prefix, because the global
    // signature check later covers this exact text.
    s.trusted_comment = std::string(lines[2].substr(trusted_prefix.size()));
    copy_bytes(s.global_signature, *global, 0);
    return s;
}

std::expected<void, std::string> verify_signature(std::span<const unsigned char> data,
                                                  const MinisignPublicKey& key,
                                                  const MinisignSignature& sig) {
    init_sodium();
    // The key ids are compared first, so a package signed with another key gets an error naming
    // both ids instead of a bare mismatch.
    if (sig.key_id != key.key_id) {
        return std::unexpected(
            fmt::format("the package was signed with key {}, not with the trusted key {}",
                        hex_key_id(sig.key_id), key.key_id_hex()));
    }
    // The digest buffer holds crypto_generichash_BYTES_MAX bytes, the full 64-byte BLAKE2b output,
    // computed without a key.
    std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
    const unsigned char* message = data.data();
    std::size_t message_len = data.size();
    if (sig.prehashed) {
        crypto_generichash(digest.data(), digest.size(), data.data(), data.size(), nullptr, 0);
        message = digest.data();
        message_len = digest.size();
    }
    if (crypto_sign_verify_detached(sig.signature.data(), message, message_len, key.key.data()) !=
        0) {
        return std::unexpected("the signature does not match the package");
    }
    // The global signature covers the 64 signature bytes followed by the trusted comment, which
    // binds the comment to this particular package signature.
    std::string global_message(sig.signature.begin(), sig.signature.end());
    global_message += sig.trusted_comment;
    if (crypto_sign_verify_detached(sig.global_signature.data(),
                                    reinterpret_cast<const unsigned char*>(global_message.data()),
                                    global_message.size(), key.key.data()) != 0) {
        return std::unexpected("the trusted comment does not match its signature");
    }
    return {};
}

std::expected<std::string, std::string>
verified_trusted_comment(std::span<const unsigned char> data, std::string_view signature_base64,
                         std::string_view pubkey_base64) {
    // The configured key is base64 of the whole key file, so it goes through decode_public_key;
    // the signature is likewise decoded to its file text before parsing.
    auto key = decode_public_key(pubkey_base64);
    if (!key) return std::unexpected(key.error());
    auto text = base64_decode(trim_whitespace(signature_base64));
    if (!text) return std::unexpected("the signature is not valid base64");
    auto sig = parse_signature(*text);
    if (!sig) return std::unexpected(sig.error());
    if (auto ok = verify_signature(data, *key, *sig); !ok) return std::unexpected(ok.error());
    // The comment is returned only after both signatures have verified.
    return std::move(sig->trusted_comment);
}

std::expected<void, std::string> verify_package(std::span<const unsigned char> data,
                                                std::string_view signature_base64,
                                                std::string_view pubkey_base64) {
    // These are the same checks as verified_trusted_comment, with the comment discarded.
    auto comment = verified_trusted_comment(data, signature_base64, pubkey_base64);
    if (!comment) return std::unexpected(comment.error());
    return {};
}

} // namespace orvex::update
