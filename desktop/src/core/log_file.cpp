/*
 * Implements the owner-only, size-rotated log sink. Files are opened append-only, 0600 and
 * close-on-exec, and fchmod narrows files that already exist. The sink tracks the file size,
 * starting from fstat at open, and rotates the numbered files before a record that would pass
 * max_size. Records go straight to the descriptor with write(2), under base_sink's mutex, so size_
 * and fd_ change one record at a time.
 */
#include "core/log_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvex::log {
namespace {

namespace fs = std::filesystem;

// The umask can only narrow the creation mode, so fchmod sets exactly 0600 on new and old files
// alike.
std::expected<int, std::string> open_private(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return std::unexpected(path.string() + ": " + std::strerror(errno));
    ::fchmod(fd, 0600); // a file left by an older version may be wider
    return fd;
}

// numbered(p, 0) is p itself; numbered("x.log", 2) is "x.log.2".
fs::path numbered(const fs::path& path, std::size_t n) {
    return n == 0 ? path : fs::path(path.string() + "." + std::to_string(n));
}

} // namespace

// chmod also narrows a directory that already existed; parents created on the way keep the default
// mode.
std::expected<void, std::string> make_private_dir(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return std::unexpected(dir.string() + ": " + ec.message());
    if (::chmod(dir.c_str(), 0700) != 0)
        return std::unexpected(dir.string() + ": " + std::strerror(errno));
    return {};
}

std::expected<std::shared_ptr<PrivateFileSink>, std::string>
PrivateFileSink::open(fs::path path, std::size_t max_size, std::size_t max_files) {
    auto fd = open_private(path);
    if (!fd) return std::unexpected(fd.error());
    struct stat st {};
    // If fstat fails, the size counts as 0, so the first rotation comes after max_size more bytes.
    const std::size_t size = ::fstat(*fd, &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
    return std::make_shared<PrivateFileSink>(std::move(path), max_size, max_files, *fd, size);
}

PrivateFileSink::PrivateFileSink(fs::path path, std::size_t max_size, std::size_t max_files, int fd,
                                 std::size_t size)
    : path_(std::move(path)), max_size_(max_size), max_files_(max_files), fd_(fd), size_(size) {}

PrivateFileSink::~PrivateFileSink() {
    if (fd_ >= 0) ::close(fd_);
}

void PrivateFileSink::sink_it_(const spdlog::details::log_msg& msg) {
    spdlog::memory_buf_t line;
    formatter_->format(msg, line);
    // The size_ > 0 test lets one record larger than max_size go into an empty file instead of
    // rotating it again. With 5 MiB, a 6 MiB record lands in the empty file and the next record
    // rotates.
    if (size_ + line.size() > max_size_ && size_ > 0) rotate();
    // fd_ is -1 when rotation could not reopen the file; records are then dropped.
    if (fd_ < 0) return;
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
        // An interrupted write is retried; a partial one continues from done.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return; // a full disk loses the record, never the program
        done += static_cast<std::size_t>(n);
    }
    // Counts only the bytes actually written.
    size_ += done;
}

// name.N-1 -> name.N, ..., name -> name.1, then a fresh name.
void PrivateFileSink::rotate() {
    ::close(fd_);
    // -1 tells sink_it_ and the destructor that no file is open.
    fd_ = -1;
    std::error_code ec;
    // With max_files 3: .2 becomes .3 (replacing it), .1 becomes .2, the current file becomes .1.
    // Missing names are skipped, so gaps cause no error.
    for (std::size_t i = max_files_; i > 0; --i)
        if (fs::exists(numbered(path_, i - 1), ec))
            fs::rename(numbered(path_, i - 1), numbered(path_, i), ec);
    // With no backups kept, the loop does nothing and the current file is deleted instead.
    if (max_files_ == 0) fs::remove(path_, ec);
    if (auto fd = open_private(path_)) fd_ = *fd;
    // Reset even if reopening failed.
    size_ = 0;
}

} // namespace orvex::log
