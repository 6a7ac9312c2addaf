// minisign signatures: the public-key and signature files, and verification of a package
// with libsodium (prehashed BLAKE2b-512 + Ed25519, and the legacy plain Ed25519). The trusted
// comment is covered by the global signature.
#pragma once

#include <array>
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace orvex::update {

struct MinisignPublicKey {
    std::array<unsigned char, 8> key_id{};
    std::array<unsigned char, 32> key{};
    std::string key_id_hex() const; // as minisign prints it: "FC6DB154BE3EB774"
};

struct MinisignSignature {
    bool prehashed = true;
    std::array<unsigned char, 8> key_id{};
    std::array<unsigned char, 64> signature{};
    std::string trusted_comment;
    std::array<unsigned char, 64> global_signature{};
};

// The two-line public-key file ("untrusted comment: ...", key line).
std::expected<MinisignPublicKey, std::string> parse_public_key(std::string_view file_text);
// The same file, base64-encoded as a whole (the form the configuration holds).
std::expected<MinisignPublicKey, std::string> decode_public_key(std::string_view base64_file);

// The four-line signature file.
std::expected<MinisignSignature, std::string> parse_signature(std::string_view file_text);

std::expected<void, std::string> verify_signature(std::span<const unsigned char> data,
                                                  const MinisignPublicKey& key,
                                                  const MinisignSignature& sig);

// Verifies `data` against a base64-encoded signature file with a base64-encoded public-key file
// and answers the signed trusted comment.
std::expected<std::string, std::string>
verified_trusted_comment(std::span<const unsigned char> data, std::string_view signature_base64,
                         std::string_view pubkey_base64);
std::expected<void, std::string> verify_package(std::span<const unsigned char> data,
                                                std::string_view signature_base64,
                                                std::string_view pubkey_base64);

// Standard base64 without line breaks; nothing when the text is not exactly that.
std::expected<std::string, std::string> base64_decode(std::string_view text);
std::string base64_encode(std::string_view bytes);

} // namespace orvex::update
