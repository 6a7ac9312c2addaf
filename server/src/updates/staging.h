#pragma once
// The staging folder of server update downloads: one file per staged asset, nothing else kept.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::updates {

struct StagedFile {
    std::string filename;
    std::uintmax_t size_bytes = 0;
    std::int64_t modified_ms = 0;
    std::string sha256; // lower-case hex
    std::filesystem::path path;
};

// A name that stays inside the staging folder: not empty, no separators, no NUL or other
// control characters, not "." or "..", no leading dot (those are in-progress downloads).
bool is_safe_file_name(std::string_view name);

// Lower-case hex SHA-256 of a file's bytes.
std::expected<std::string, std::string> file_sha256(const std::filesystem::path& file);

class StagingStore {
public:
    explicit StagingStore(std::filesystem::path dir) : dir_(std::move(dir)) {}

    const std::filesystem::path& dir() const { return dir_; }
    std::expected<void, std::string> ensure_dir() const;
    // Staged files by name; in-progress downloads are left out.
    std::expected<std::vector<StagedFile>, std::string> list() const;
    std::expected<StagedFile, std::string> describe(const std::string& name) const;
    // false when no staged file has that name.
    bool remove(const std::string& name) const;

private:
    std::filesystem::path dir_;
};

} // namespace orvex::updates
