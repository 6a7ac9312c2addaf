// The update guard: a persistent circuit breaker between an offered update and its install.
// It refuses the running or already-installed version, a downgrade, and a fourth attempt
// within five minutes. Its whole state is two small files in the guard directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "update/attempts_file.h"

namespace orvex::update {

inline constexpr const char* attempts_file_name = "update-attempts.json";
inline constexpr const char* installed_version_file_name = "installed-version.txt";
inline constexpr std::uint64_t attempt_window_ms = 300'000;
inline constexpr std::size_t max_attempts = 3;
inline constexpr const char* releases_page = "https://kestravane.com/orvex/releases";

struct TooManyAttempts {
    std::size_t count;
    std::string releases_page;
};
struct AlreadyInstalled {
    std::string version; // as offered, or "running X > advertised Y"
};
struct GuardIoError {
    std::string error; // the operating system's text
};

struct UpdateGuardError {
    std::variant<TooManyAttempts, AlreadyInstalled, GuardIoError> reason;

    // The text shown to the user as the reason for a blocked update.
    std::string message() const;
};

using GuardResult = std::expected<void, UpdateGuardError>;

// Wall-clock milliseconds since the Unix epoch; 0 for a clock before it.
u128 now_millis();

// Admits one more attempt at `now` unless 3 or more lie in the window [now - 300000, now].
GuardResult begin_attempt(const std::filesystem::path& dir, u128 now);
GuardResult clear_attempts(const std::filesystem::path& dir);
GuardResult record_install(const std::filesystem::path& dir, std::string_view version);
std::optional<std::string> last_installed_version(const std::filesystem::path& dir);
bool is_version_already_installed(const std::filesystem::path& dir, std::string_view advertised,
                                  std::string_view running);

// Refuses the already installed and older versions, else admits and records one attempt.
GuardResult check_before_install(const std::filesystem::path& dir, std::string_view advertised,
                                 std::string_view running, u128 now);
GuardResult check_before_install(const std::filesystem::path& dir, std::string_view advertised,
                                 std::string_view running);

// At start-up: a version different from the recorded one resets the breaker.
void reconcile_on_boot(const std::filesystem::path& dir, std::string_view running_version);

} // namespace orvex::update
