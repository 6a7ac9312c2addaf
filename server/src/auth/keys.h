#pragma once
// The per-data-directory secret (file "server-secret.key", mode 0600) and the keys derived
// from it: one signs access tokens, one seals secrets stored in the database.
#include <array>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace orvex::auth {

class Keys {
public:
    // Creates the secret on first use; tightens its mode if someone loosened it.
    static std::expected<Keys, std::string> load_or_create(const std::filesystem::path& data_dir);
    static std::filesystem::path secret_file(const std::filesystem::path& data_dir);

    const std::string& signing_key() const { return signing_; }
    // Sealed text is "v1:" + base64url(nonce + ciphertext).
    std::string seal(std::string_view plain) const;
    std::expected<std::string, std::string> open(std::string_view sealed) const;

private:
    std::string signing_;
    std::string sealing_;
};

} // namespace orvex::auth
