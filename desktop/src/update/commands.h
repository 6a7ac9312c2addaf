// The three update commands of the console, as blocking bodies: each answers compact JSON,
// or a plain error text with which the call is rejected.
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "update/attempts_file.h"
#include "update/flow.h"

namespace orvex::update {

using CommandResult = std::expected<std::string, std::string>;

CommandResult orvex_check_update(const UpdateSettings& settings);   // the guarded flow, install off
CommandResult orvex_install_update(const UpdateSettings& settings); // the guarded flow, install on
CommandResult orvex_update_guard_status(const UpdateSettings& settings); // never rejects

struct UpdateGuardStatus {
    std::string running_version;
    std::optional<std::string> last_installed_version;
    std::size_t attempts_in_window = 0;
    std::uint64_t window_seconds = 300;
    std::size_t max_attempts = 3;
    bool breaker_tripped = false;
};

// Lenient count: elements that are integers in the u64 range and not older than the window;
// anything else in the file is skipped.
std::size_t count_attempts_in_window(std::string_view attempts_file_text, u128 now);

UpdateGuardStatus read_guard_status(const UpdateSettings& settings, u128 now);

// Keys in this order: running_version, last_installed_version, attempts_in_window,
// window_seconds, max_attempts, breaker_tripped.
std::string status_json(const UpdateGuardStatus& status);

} // namespace orvex::update
