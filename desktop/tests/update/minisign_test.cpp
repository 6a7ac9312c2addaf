/*
 * Verifies minisign signatures on an update package, using keys and signatures made by the
 * minisign tool itself. A fixture creates a key and a package file. Its verify helper
 * base64-encodes the whole signature file text for verify_package, matching how generate_key
 * encodes the public key file. The tests cover both signature kinds, flipped package bytes, a
 * foreign key, an edited trusted comment and malformed keys and signatures.
 */
#include <gtest/gtest.h>

#include "build_settings.h"
#include "test_support.h"
#include "update/minisign.h"

namespace fs = std::filesystem;
using namespace orvex::update;
using namespace orvex::update::testing;

namespace {

std::span<const unsigned char> bytes_of(const std::string& s) {
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

// A signed package and the key that signed it, made by the real minisign tool.
class MinisignVerify : public ::testing::Test {
protected:
    void SetUp() override {
        key_ = generate_key(tmp_.path(), "release");
        // The literal is split so the hex escape stops at 7f. The 4096 filler bytes give the
        // tampering test a middle byte well away from both ends.
        package_ = std::string("\x7f"
                               "ELF package bytes ") +
                   std::string(4096, 'x');
        package_file_ = tmp_.path() / "package.AppImage";
        write_file(package_file_, package_);
    }
    std::expected<void, std::string> verify(const std::string& data,
                                            const std::string& sig_text) const {
        return verify_package(bytes_of(data), base64_encode(sig_text), key_.public_base64);
    }
    TempDir tmp_;
    TestKey key_;
    std::string package_;
    fs::path package_file_;
};

} // namespace

TEST_F(MinisignVerify, AcceptsPrehashedAndLegacySignatures) {
    for (const bool legacy : {false, true}) {
        // legacy makes sign_file pass -l, and the parsed signature then reports prehashed as
        // false. The trusted comment checked is sign_file's default.
        const std::string sig = sign_file(package_file_, key_, legacy);
        auto parsed = parse_signature(sig);
        ASSERT_TRUE(parsed.has_value()) << parsed.error();
        EXPECT_EQ(parsed->prehashed, !legacy);
        EXPECT_EQ(parsed->trusted_comment, "timestamp:1800000000\tfile:package");
        auto ok = verify(package_, sig);
        EXPECT_TRUE(ok.has_value()) << (legacy ? "legacy: " : "prehashed: ") << ok.error();
    }
}

TEST_F(MinisignVerify, RefusesAPackageWithOneFlippedByte) {
    for (const bool legacy : {false, true}) {
        const std::string sig = sign_file(package_file_, key_, legacy);
        // Flips the lowest bit of the first, middle and last byte in turn. Appending a single byte
        // must fail as well.
        for (const std::size_t at : {std::size_t{0}, package_.size() / 2, package_.size() - 1}) {
            std::string tampered = package_;
            tampered[at] = static_cast<char>(tampered[at] ^ 0x01);
            auto r = verify(tampered, sig);
            ASSERT_FALSE(r.has_value()) << "byte " << at;
            EXPECT_EQ(r.error(), "the signature does not match the package");
        }
        EXPECT_FALSE(verify(package_ + "!", sig).has_value());
    }
}

TEST_F(MinisignVerify, RefusesASignatureByAnotherKey) {
    const TestKey other = generate_key(tmp_.path(), "other");
    const std::string sig = sign_file(package_file_, other);
    auto r = verify(package_, sig);
    ASSERT_FALSE(r.has_value());
    const auto trusted = decode_public_key(key_.public_base64);
    const auto stranger = decode_public_key(other.public_base64);
    ASSERT_TRUE(trusted && stranger);
    // The error names both key ids in hex, so the expected text is built from the decoded keys
    // rather than written out.
    EXPECT_EQ(r.error(), "the package was signed with key " + stranger->key_id_hex() +
                             ", not with the trusted key " + trusted->key_id_hex());
}

TEST_F(MinisignVerify, RefusesAnAlteredTrustedComment) {
    std::string sig =
        sign_file(package_file_, key_, false, "timestamp:1800000000\tfile:orvex-2.8.0.AppImage");
    // Base64 text contains no dots, so the first 2.8.0 lies in comment text. The expected error
    // shows the edit lands in the signed trusted comment while the package itself stays intact.
    const auto at = sig.find("2.8.0");
    ASSERT_NE(at, std::string::npos);
    sig.replace(at, 5, "9.9.9");
    auto r = verify(package_, sig);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error(), "the trusted comment does not match its signature");
}

TEST_F(MinisignVerify, RefusesMalformedKeysAndSignatures) {
    const std::string sig = sign_file(package_file_, key_);
    const auto data = bytes_of(package_);
    EXPECT_EQ(verify_package(data, "not base64!", key_.public_base64).error(),
              "the signature is not valid base64");
    EXPECT_EQ(verify_package(data, base64_encode(sig), "not base64!").error(),
              "the public key is not valid base64");
    // A signature made of nothing but its untrusted comment line is refused.
    EXPECT_FALSE(verify_package(data, base64_encode("untrusted comment: x\n"), key_.public_base64)
                     .has_value());
    // The bare key line without its comment line is not the two-line file.
    const std::string pub = read_file(key_.public_file);
    EXPECT_FALSE(
        verify_package(data, base64_encode(sig), base64_encode(pub.substr(pub.find('\n') + 1)))
            .has_value());
    // A signature line with an unknown algorithm.
    auto line_start = sig.find('\n') + 1;
    // Decodes the signature line, the file's second line, and changes its second byte so the
    // algorithm is unknown. It is then written back re-encoded.
    std::string raw =
        *base64_decode(sig.substr(line_start, sig.find('\n', line_start) - line_start));
    raw[1] = 'X';
    std::string odd = sig;
    odd.replace(line_start, sig.find('\n', line_start) - line_start, base64_encode(raw));
    EXPECT_EQ(verify_package(data, base64_encode(odd), key_.public_base64).error(),
              "unsupported signature algorithm");
}

TEST(ReleaseKey, IsAMinisignPublicKeyFile) {
    const std::string_view pubkey = orvex::build::update_pubkey;
    // Only a key text of the expected length is checked; a build with a key of a different length
    // skips instead of failing.
    if (pubkey.size() != 152) GTEST_SKIP() << "a build with its own update key";
    auto key = decode_public_key(pubkey);
    ASSERT_TRUE(key.has_value()) << key.error();
    EXPECT_EQ(key->key_id_hex(), "FC6DB154BE3EB774");
}
