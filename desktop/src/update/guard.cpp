/*
 * Keeps the update guard's state on disk: an attempts file of recent attempt times and a marker
 * file holding the last installed version. check_before_install refuses a version equal to the
 * running or recorded one, and also one older than the running version. Otherwise it calls
 * begin_attempt, which under a process-wide mutex prunes old attempts, refuses once the limit is
 * reached, and else appends now and rewrites the file. When the running version differs from the
 * marker, reconcile_on_boot records it and clears the attempts, which resets the breaker after a
 * successful update. Errors hold a reason variant that message() renders as text.
 */
#include "update/guard.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include "core/logging.h"
#include "update/version.h"

namespace orvex::update {
namespace fs = std::filesystem;

namespace {

UpdateGuardError io_error(const std::error_code& ec) {
    return {GuardIoError{ec.message()}};
}
UpdateGuardError io_error_from_errno() {
    // Captures errno at once, so callers invoke this before close or any other call that may
    // change it.
    return io_error(std::error_code(errno, std::generic_category()));
}

std::optional<std::string> read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Hitting end of file sets only eof and fail; only a read error (bad) discards the text.
    if (in.bad()) return std::nullopt;
    return text;
}

// Truncates and rewrites the file in place.
GuardResult write_text(const fs::path& file, std::string_view text) {
    // The 0666 mode is further reduced by the process umask; O_TRUNC means the old content is gone
    // before the new text is written.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return std::unexpected(io_error_from_errno());
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            auto error = io_error_from_errno();
            ::close(fd);
            return std::unexpected(std::move(error));
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    if (::close(fd) != 0) return std::unexpected(io_error_from_errno());
    return {};
}

GuardResult create_dir(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return std::unexpected(io_error(ec));
    return {};
}

// Overlapping update flows (tray and console) must not interleave their read and rewrite.
std::mutex& attempts_mutex() {
    // A function-local static is initialized once, even when several threads call this at the same
    // time.
    static std::mutex m;
    return m;
}

} // namespace

std::string UpdateGuardError::message() const {
    struct Visitor {
        std::string operator()(const TooManyAttempts& e) const {
            return fmt::format(
                "Auto-update has failed {} times in the last {} minutes. Please download the "
                "latest build manually from {}",
                e.count, attempt_window_ms / 60'000, e.releases_page);
        }
        std::string operator()(const AlreadyInstalled& e) const {
            return fmt::format(
                "Version {} is already installed — refusing to reinstall (this would loop).",
                e.version);
        }
        std::string operator()(const GuardIoError& e) const {
            return fmt::format("Update guard I/O error: {}", e.error);
        }
    };
    return std::visit(Visitor{}, reason);
}

u128 now_millis() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
    // A clock set before the epoch is clamped to 0.
    return ms < 0 ? 0 : static_cast<u128>(ms);
}

GuardResult begin_attempt(const fs::path& dir, u128 now) {
    std::lock_guard lock(attempts_mutex());
    const fs::path file = dir / attempts_file_name;
    std::vector<u128> attempts;
    if (auto text = read_text(file)) {
        // An unreadable or malformed file counts as no attempts, so the attempt proceeds on a
        // fresh list.
        if (auto parsed = parse_attempts_file(*text)) attempts = std::move(*parsed);
    }
    const u128 cutoff = now > attempt_window_ms ? now - attempt_window_ms : 0;
    // For example, with now=1000000 and a 300000 ms window the cutoff is 700000: an attempt at
    // 699999 is dropped and one at 700000 is kept.
    std::erase_if(attempts, [cutoff](u128 t) { return t < cutoff; });
    // The limit is compared after pruning; a refusal returns before writing, so the file is left
    // unchanged.
    if (attempts.size() >= max_attempts) {
        return std::unexpected(UpdateGuardError{TooManyAttempts{attempts.size(), releases_page}});
    }
    attempts.push_back(now);
    // The directory is created only after the limit check passes, just before the first write.
    if (auto ok = create_dir(dir); !ok) return ok;
    return write_text(file, serialize_attempts(attempts));
}

GuardResult clear_attempts(const fs::path& dir) {
    std::error_code ec;
    fs::remove(dir / attempts_file_name, ec); // absent is fine: remove() reports no error for it
    if (ec) return std::unexpected(io_error(ec));
    return {};
}

GuardResult record_install(const fs::path& dir, std::string_view version) {
    if (auto ok = create_dir(dir); !ok) return ok;
    // The marker holds the trimmed version with no trailing newline.
    return write_text(dir / installed_version_file_name, trim_whitespace(version));
}

std::optional<std::string> last_installed_version(const fs::path& dir) {
    auto text = read_text(dir / installed_version_file_name);
    if (!text) return std::nullopt;
    return std::string(trim_whitespace(*text));
}

bool is_version_already_installed(const fs::path& dir, std::string_view advertised,
                                  std::string_view running) {
    const std::string_view offered = trim_whitespace(advertised);
    // An empty advertised version is never treated as installed, so it falls through to the order
    // check.
    if (offered.empty()) return false;
    const std::string offered_core = normalize(offered);
    // Both sides are compared after normalize, so spellings that normalize alike count as the same
    // version.
    if (normalize(running) == offered_core) return true;
    const auto recorded = last_installed_version(dir);
    return recorded && normalize(*recorded) == offered_core;
}

GuardResult check_before_install(const fs::path& dir, std::string_view advertised,
                                 std::string_view running, u128 now) {
    if (is_version_already_installed(dir, advertised, running)) {
        return std::unexpected(UpdateGuardError{AlreadyInstalled{std::string(advertised)}});
    }
    // A version ordered below the running one is also refused, as AlreadyInstalled with a message
    // naming both versions.
    if (compare_versions(advertised, running) == VersionOrder::less) {
        return std::unexpected(UpdateGuardError{
            AlreadyInstalled{fmt::format("running {} > advertised {}", running, advertised)}});
    }
    // Only admitted versions record an attempt; the refusals above leave the attempts file
    // untouched.
    return begin_attempt(dir, now);
}

GuardResult check_before_install(const fs::path& dir, std::string_view advertised,
                                 std::string_view running) {
    return check_before_install(dir, advertised, running, now_millis());
}

void reconcile_on_boot(const fs::path& dir, std::string_view running_version) {
    const std::string_view running = trim_whitespace(running_version);
    if (running.empty()) return;
    const auto recorded = last_installed_version(dir);
    // A matching marker means no new version since the last recording, so nothing changes and the
    // attempts persist across restarts.
    if (recorded && normalize(*recorded) == normalize(running)) return;
    auto& logger = log::get(log::update_guard);
    if (auto ok = record_install(dir, running); !ok) {
        logger.warn("update_guard: could not record install marker: {}", ok.error().message());
    } else {
        logger.info("update_guard: recorded install marker for v{}", running);
    }
    // The attempts are cleared even when writing the marker failed; a failure here is logged only
    // at debug level.
    if (auto ok = clear_attempts(dir); !ok) {
        logger.debug("update_guard: could not clear attempts: {}", ok.error().message());
    }
}

} // namespace orvex::update
