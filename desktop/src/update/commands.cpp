/*
 * Implements the console's three update commands. Check and install both run
 * run_guarded_update_check and turn its outcome into JSON, differing only in the install flag.
 * Status reads the guard directory directly: the recorded last install, a lenient count of recent
 * attempts and the guard's limits, then serializes them. The lenient count does not use the
 * guard's strict parser, so a file the guard would discard can still show counted attempts here.
 */
#include "update/commands.h"

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "update/guard.h"
#include "update/semver.h"
#include "update/version.h"

namespace orvex::update {

namespace {

CommandResult run_flow(const UpdateSettings& settings, bool install) {
    auto outcome = run_guarded_update_check(settings, install);
    if (!outcome) return std::unexpected(outcome.error());
    return outcome_json(*outcome);
}

std::string canonical_version(std::string_view version) {
    auto parsed = parse_semver(trim_whitespace(version));
    // A version that does not parse as semver is shown trimmed but otherwise as given.
    return parsed ? parsed->to_string() : std::string(trim_whitespace(version));
}

} // namespace

CommandResult orvex_check_update(const UpdateSettings& settings) {
    return run_flow(settings, false);
}

CommandResult orvex_install_update(const UpdateSettings& settings) {
    return run_flow(settings, true);
}

CommandResult orvex_update_guard_status(const UpdateSettings& settings) {
    // Has no error path: a missing guard directory or file only leaves the status at its defaults.
    return status_json(read_guard_status(settings, now_millis()));
}

std::size_t count_attempts_in_window(std::string_view attempts_file_text, u128 now) {
    auto j = nlohmann::json::parse(attempts_file_text, nullptr, false);
    // Parses with exceptions off; malformed text or a non-object gives a count of zero.
    if (j.is_discarded() || !j.is_object()) return 0;
    const auto attempts = j.find("attempts");
    if (attempts == j.end() || !attempts->is_array()) return 0;
    // When now is smaller than the window, the cutoff is 0 instead of wrapping around, so every
    // element counts.
    const u128 cutoff = now > attempt_window_ms ? now - attempt_window_ms : 0;
    std::size_t count = 0;
    for (const auto& element : *attempts) {
        // Non-negative integers parse as unsigned; negatives, fractions and values beyond 64 bits
        // do not.
        if (element.is_number_unsigned() && u128{element.get<std::uint64_t>()} >= cutoff) ++count;
    }
    return count;
}

UpdateGuardStatus read_guard_status(const UpdateSettings& settings, u128 now) {
    UpdateGuardStatus status;
    status.running_version = canonical_version(settings.running_version);
    status.last_installed_version = last_installed_version(settings.guard_dir);
    std::ifstream in(settings.guard_dir / attempts_file_name, std::ios::binary);
    // A missing or unopenable attempts file leaves attempts_in_window at zero.
    if (in) {
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        status.attempts_in_window = count_attempts_in_window(text, now);
    }
    status.window_seconds = attempt_window_ms / 1000;
    status.max_attempts = max_attempts;
    // Uses the same >= test as begin_attempt, so the breaker reads tripped when a further attempt
    // would be refused, as long as both readers agree on the count.
    status.breaker_tripped = status.attempts_in_window >= max_attempts;
    return status;
}

std::string status_json(const UpdateGuardStatus& status) {
    nlohmann::ordered_json j;
    j["running_version"] = status.running_version;
    j["last_installed_version"] = status.last_installed_version
                                      ? nlohmann::ordered_json(*status.last_installed_version)
                                      : nlohmann::ordered_json(nullptr);
    j["attempts_in_window"] = status.attempts_in_window;
    j["window_seconds"] = status.window_seconds;
    j["max_attempts"] = status.max_attempts;
    j["breaker_tripped"] = status.breaker_tripped;
    // The replace handler substitutes invalid UTF-8 in versions or messages instead of throwing.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace orvex::update
