// Helpers of the update tests: a temporary directory, whole-file reads and writes, and
// running a program with arguments (no shell).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orvex::update::testing {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& file);
void write_file(const std::filesystem::path& file, std::string_view content);

struct RunResult {
    int exit_code = -1;
    std::string output; // standard output and error
};
// Runs argv[0] (looked up in PATH) with standard input from /dev/null.
RunResult run(const std::vector<std::string>& argv);

} // namespace orvex::update::testing

namespace orvex::update::testing {

// A minisign key pair made by the real minisign tool (no password).
struct TestKey {
    std::filesystem::path public_file;
    std::filesystem::path secret_file;
    std::string public_base64; // the public-key file, base64-encoded as the configuration holds it
};
TestKey generate_key(const std::filesystem::path& dir, const std::string& name);

// Signs `file` with minisign and answers the signature file's text.
std::string sign_file(const std::filesystem::path& file, const TestKey& key, bool legacy = false,
                      const std::string& trusted_comment = "timestamp:1800000000\tfile:package");

} // namespace orvex::update::testing

namespace orvex::update::testing {

// A small Debian package built by dpkg-deb from a tree whose control file says `version`;
// `compression` is dpkg-deb's -Z (gzip, xz, zstd, none). Answers the .deb's path.
std::filesystem::path build_deb(const std::filesystem::path& dir, const std::string& version,
                                const std::string& compression = "xz");

} // namespace orvex::update::testing
