/*
 * Manages the single staging folder of update downloads. A name check keeps paths inside the
 * folder and hides dot-prefixed part files. describe reads size, modification time and a streamed
 * SHA-256 fresh from disk on every call, list builds on describe, and remove deletes only regular
 * files.
 */
#include "updates/staging.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>

#include <sodium.h>

namespace orvex::updates {
namespace fs = std::filesystem;

bool is_safe_file_name(std::string_view name) {
    // The leading-dot rule also excludes "." and ".." and every ".part-" file a download is still
    // writing; 255 bytes is the longest name accepted.
    if (name.empty() || name.size() > 255 || name.front() == '.') return false;
    return std::ranges::none_of(name, [](char c) {
        const auto u = static_cast<unsigned char>(c);
        // Separators of either platform are refused, along with control bytes below 0x20 and DEL
        // (0x7f).
        return c == '/' || c == '\\' || u < 0x20 || u == 0x7f;
    });
}

std::expected<std::string, std::string> file_sha256(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::unexpected("cannot read " + file.string());
    crypto_hash_sha256_state st;
    crypto_hash_sha256_init(&st);
    std::array<char, 65536> buf{};
    // The loop also runs when read fails on a short last chunk, because gcount is still above
    // zero: a 100,000-byte file is hashed as 65,536 and then 34,464 bytes.
    while (in.read(buf.data(), buf.size()) || in.gcount() > 0) {
        crypto_hash_sha256_update(&st, reinterpret_cast<unsigned char*>(buf.data()),
                                  static_cast<unsigned long long>(in.gcount()));
    }
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256_final(&st, digest.data());
    // One extra byte for the NUL that sodium_bin2hex writes, which pop_back then drops, leaving 64
    // characters.
    std::string hex(digest.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
    hex.pop_back();
    return hex;
}

std::expected<void, std::string> StagingStore::ensure_dir() const {
    std::error_code ec;
    fs::create_directories(dir_, ec);
    if (ec) return std::unexpected("cannot create " + dir_.string() + ": " + ec.message());
    return {};
}

std::expected<StagedFile, std::string> StagingStore::describe(const std::string& name) const {
    const auto path = dir_ / name;
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) return std::unexpected("cannot read " + path.string() + ": " + ec.message());
    const auto mtime = fs::last_write_time(path, ec);
    if (ec) return std::unexpected("cannot read " + path.string() + ": " + ec.message());
    auto hash = file_sha256(path);
    if (!hash) return std::unexpected(hash.error());
    // Converted to the system clock so modified_ms counts milliseconds since the Unix epoch.
    const auto sys = std::chrono::file_clock::to_sys(mtime);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sys.time_since_epoch());
    return StagedFile{name, size, ms.count(), *hash, path};
}

std::expected<std::vector<StagedFile>, std::string> StagingStore::list() const {
    std::vector<StagedFile> out;
    std::error_code ec;
    // A folder that does not exist yet lists as empty rather than as an error.
    if (!fs::exists(dir_, ec)) return out;
    for (const auto& entry : fs::directory_iterator(dir_, ec)) {
        const auto name = entry.path().filename().string();
        // Part files, other dot-names and non-regular entries are skipped, and files whose
        // describe fails are left out without failing the whole list.
        if (!entry.is_regular_file() || !is_safe_file_name(name)) continue;
        auto file = describe(name);
        if (file) out.push_back(std::move(*file));
    }
    // ec is set when the folder could not be opened or iterated, which is reported here after the
    // loop.
    if (ec) return std::unexpected("cannot list " + dir_.string() + ": " + ec.message());
    // Sorted by filename through a projection, matching the by-name order the header promises.
    std::ranges::sort(out, {}, &StagedFile::filename);
    return out;
}

bool StagingStore::remove(const std::string& name) const {
    std::error_code ec;
    const auto path = dir_ / name;
    // Only a regular file is removed, so a missing name or a directory answers false.
    if (!fs::is_regular_file(path, ec)) return false;
    return fs::remove(path, ec);
}

} // namespace orvex::updates
