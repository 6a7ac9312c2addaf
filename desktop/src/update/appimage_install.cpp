/*
 * Replaces the running AppImage with the bytes of an update package. A gzip package is unpacked as
 * a tar archive with libarchive, and its first regular file ending in .AppImage is taken; any
 * other package is written as it is. The bytes go to a new file inside a temporary directory made
 * beside the target. That file gets the target's permission bits, is synced to disk and is then
 * renamed over the target. The temporary directory is removed whether or not the write and rename
 * succeeded.
 */
#include "update/installer.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "core/text.h"

namespace orvex::update {
namespace fs = std::filesystem;

namespace {

std::string os_error(std::string_view what, const fs::path& path) {
    // strerror reads errno when this runs, so callers build the message before close or any other
    // call that may change errno.
    return fmt::format("{} {}: {}", what, orvex::quoted(path), std::strerror(errno));
}

struct ArchiveDeleter {
    void operator()(archive* a) const { archive_read_free(a); }
};

bool is_gzip(std::span<const unsigned char> bytes) {
    // Checks the two gzip magic bytes 0x1f 0x8b; a package shorter than two bytes is treated as
    // not gzip and written unchanged.
    return bytes.size() >= 2 && bytes[0] == 0x1f && bytes[1] == 0x8b;
}

// The first regular file named *.AppImage in a gzip-compressed tar archive.
std::expected<std::vector<unsigned char>, std::string>
appimage_from_archive(std::span<const unsigned char> package) {
    std::unique_ptr<archive, ArchiveDeleter> a(archive_read_new());
    archive_read_support_filter_gzip(a.get());
    archive_read_support_format_tar(a.get());
    if (archive_read_open_memory(a.get(), package.data(), package.size()) != ARCHIVE_OK)
        return std::unexpected(
            fmt::format("the update archive cannot be read: {}", archive_error_string(a.get())));
    archive_entry* entry = nullptr;
    int rc = ARCHIVE_OK;
    while ((rc = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK) {
        const std::string_view name =
            archive_entry_pathname(entry) ? archive_entry_pathname(entry) : "";
        // Directories, links and files with other names are skipped. Only the first match is read,
        // and the rest of the archive is never examined.
        if (archive_entry_filetype(entry) != AE_IFREG || !name.ends_with(".AppImage")) continue;
        std::vector<unsigned char> data;
        std::array<unsigned char, 65536> buf{};
        la_ssize_t n = 0;
        // Reads in 64 KiB chunks until archive_read_data returns 0 at the end of the entry or a
        // negative value on error.
        while ((n = archive_read_data(a.get(), buf.data(), buf.size())) > 0)
            data.insert(data.end(), buf.begin(), buf.begin() + n);
        if (n < 0)
            return std::unexpected(fmt::format("the update archive cannot be read: {}",
                                               archive_error_string(a.get())));
        return data;
    }
    // The header loop ends either at EOF with no match or on a header error; only the error case
    // reports libarchive's message.
    if (rc != ARCHIVE_EOF)
        return std::unexpected(
            fmt::format("the update archive cannot be read: {}", archive_error_string(a.get())));
    return std::unexpected("the update archive holds no AppImage");
}

std::expected<void, std::string> write_new_file(const fs::path& file,
                                                std::span<const unsigned char> bytes, mode_t mode) {
    // O_EXCL refuses a path that already exists, and 0600 keeps the file private until fchmod
    // gives it the final mode.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return std::unexpected(os_error("cannot create", file));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // An interrupted write is retried; a short write advances done and the loop writes the
        // remainder.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            auto error = os_error("cannot write", file);
            ::close(fd);
            return std::unexpected(error);
        }
        done += static_cast<std::size_t>(n);
    }
    // fsync runs before close so that the data is on disk before the rename makes this file the
    // AppImage.
    if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) {
        auto error = os_error("cannot finish", file);
        ::close(fd);
        return std::unexpected(error);
    }
    if (::close(fd) != 0) return std::unexpected(os_error("cannot write", file));
    return {};
}

} // namespace

std::expected<void, std::string> install_appimage(const fs::path& appimage,
                                                  std::span<const unsigned char> package) {
    std::vector<unsigned char> unpacked;
    if (is_gzip(package)) {
        auto inner = appimage_from_archive(package);
        if (!inner) return std::unexpected(inner.error());
        unpacked = std::move(*inner);
        package = unpacked;
    }
    struct stat current {};
    // stat supplies the mode to copy; if the AppImage is missing, the call fails before any
    // directory is created.
    if (::stat(appimage.c_str(), &current) != 0)
        return std::unexpected(os_error("cannot find the running AppImage", appimage));
    // A directory beside the AppImage is on its mount point, so the final rename is atomic.
    std::string pattern = (appimage.parent_path() / ".orvex-update-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return std::unexpected(
            os_error("cannot create a temporary directory in", appimage.parent_path()));
    const fs::path tmp_dir = pattern;
    const fs::path staged = tmp_dir / appimage.filename();
    // For example, st_mode 0100755 masked with 07777 gives 0755: the type bits are dropped and the
    // permission, setuid, setgid and sticky bits are kept.
    auto result = write_new_file(staged, package, current.st_mode & 07777);
    if (result && ::rename(staged.c_str(), appimage.c_str()) != 0) {
        result = std::unexpected(os_error("cannot move the new AppImage over", appimage));
    }
    std::error_code ec;
    // Errors from cleanup are ignored. After a successful rename the directory is empty; after a
    // failure this deletes the staged file with it.
    fs::remove_all(tmp_dir, ec);
    return result;
}

} // namespace orvex::update
