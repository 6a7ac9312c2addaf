/*
 * Keeps one random master secret per data directory and derives two fixed subkeys from it with
 * libsodium's key derivation: id 1 gives 32 signing bytes, and id 2 gives the secretbox sealing
 * key. load_or_create reads the file if it exists, otherwise creates it exclusively, and wipes the
 * master from memory once both subkeys are derived. seal and open use secretbox, with a fresh
 * random nonce placed in front of each ciphertext.
 */
#include "auth/keys.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include <sodium.h>

#include "util/ids.h"

namespace orvex::auth {
namespace {

// crypto_kdf contexts are exactly 8 bytes; the extra array byte holds the literal's terminating
// NUL.
constexpr char kContext[crypto_kdf_CONTEXTBYTES + 1] = "orvexsrv";

std::expected<std::string, std::string> create_secret(const std::filesystem::path& file) {
    std::string master(crypto_kdf_KEYBYTES, '\0');
    crypto_kdf_keygen(reinterpret_cast<unsigned char*>(master.data()));
    // O_EXCL makes creation fail if the file appeared after the exists check, instead of
    // overwriting it. Mode 0600 applies at creation, subject to umask.
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) return std::unexpected("could not create " + file.string());
    bool ok = ::write(fd, master.data(), master.size()) == static_cast<ssize_t>(master.size());
    // fsync runs even after a short write, and either failure gives an error. The file stays on
    // disk, and read_secret refuses a short one as damaged on the next start.
    ok = ::fsync(fd) == 0 && ok;
    ::close(fd);
    if (!ok) return std::unexpected("could not write " + file.string());
    return master;
}

std::expected<std::string, std::string> read_secret(const std::filesystem::path& file) {
    ::chmod(file.c_str(), 0600);
    std::ifstream in(file, std::ios::binary);
    std::string master((std::istreambuf_iterator<char>(in)), {});
    // Any length other than crypto_kdf_KEYBYTES is refused, including an empty or unreadable file.
    if (master.size() != crypto_kdf_KEYBYTES) {
        return std::unexpected("secret file " + file.string() + " is damaged");
    }
    return master;
}

std::string derive(const std::string& master, std::uint64_t id, std::size_t len) {
    std::string key(len, '\0');
    crypto_kdf_derive_from_key(reinterpret_cast<unsigned char*>(key.data()), len, id, kContext,
                               reinterpret_cast<const unsigned char*>(master.data()));
    return key;
}

} // namespace

std::filesystem::path Keys::secret_file(const std::filesystem::path& data_dir) {
    return data_dir / "server-secret.key";
}

std::expected<Keys, std::string> Keys::load_or_create(const std::filesystem::path& data_dir) {
    auto file = secret_file(data_dir);
    auto master = std::filesystem::exists(file) ? read_secret(file) : create_secret(file);
    if (!master) return std::unexpected(master.error());
    Keys keys;
    // Changing these ids or lengths changes both keys, which invalidates every issued token and
    // every stored sealed value.
    keys.signing_ = derive(*master, 1, 32);
    keys.sealing_ = derive(*master, 2, crypto_secretbox_KEYBYTES);
    sodium_memzero(master->data(), master->size());
    return keys;
}

std::string Keys::seal(std::string_view plain) const {
    std::string out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), nonce,
                          reinterpret_cast<const unsigned char*>(sealing_.data()));
    return "v1:" + base64url_encode(out);
}

std::expected<std::string, std::string> Keys::open(std::string_view sealed) const {
    if (!sealed.starts_with("v1:")) return std::unexpected("not a sealed value");
    auto raw = base64url_decode(sealed.substr(3));
    const auto overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // A value shorter than the nonce plus the MAC cannot hold even an empty message.
    if (raw.size() < overhead) return std::unexpected("sealed value is damaged");
    std::string plain(raw.size() - overhead, '\0');
    auto* nonce = reinterpret_cast<const unsigned char*>(raw.data());
    // The MAC is checked before any plaintext is written, so a wrong key or a single altered byte
    // fails here.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   raw.size() - crypto_secretbox_NONCEBYTES, nonce,
                                   reinterpret_cast<const unsigned char*>(sealing_.data())) != 0) {
        return std::unexpected("sealed value does not match this data directory's key");
    }
    return plain;
}

} // namespace orvex::auth
