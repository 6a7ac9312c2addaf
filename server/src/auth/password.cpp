/*
 * Hashes passwords with Argon2id at libsodium's interactive limits into its self-describing
 * encoded string, and verifies a password against such a string.
 */
#include "auth/password.h"

#include <sodium.h>

namespace orvex::auth {

std::expected<std::string, std::string> hash_password(std::string_view password) {
    std::string out(crypto_pwhash_STRBYTES, '\0');
    if (crypto_pwhash_str_alg(
            out.data(), password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0) {
        return std::unexpected("could not hash the password (out of memory)");
    }
    // The encoded string ends in a NUL inside a fixed-size buffer; cutting at the first NUL keeps
    // only the text.
    out.resize(out.find('\0'));
    return out;
}

bool verify_password(std::string_view encoded_hash, std::string_view password) {
    // The hash is copied so it is NUL-terminated for the C call.
    std::string hash(encoded_hash);
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

} // namespace orvex::auth
