// The one road to a new version: ask the endpoint, let the update guard veto or admit the
// offer, then (when installing) download, verify and install. Blocking; run it off the UI thread.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "update/http.h"

namespace orvex::update {

struct UpdateSettings {
    std::vector<std::string> endpoints;
    std::string pubkey;          // base64 of a minisign public-key file
    std::string running_version; // the application's version
    std::string bundle_kind;     // deb, rpm, appimage or unknown
    std::filesystem::path guard_dir;
    std::filesystem::path appimage_path; // the running AppImage (used for that bundle kind)
    TransferLimits limits;
    HttpGet http = curl_get;
};

// From the compiled configuration: its endpoint and key, its version, the stamped bundle
// kind, <data dir>/update-guard, and $APPIMAGE (else this executable).
UpdateSettings default_update_settings();

struct NoUpdate {
    friend bool operator==(const NoUpdate&, const NoUpdate&) = default;
};
// Also the answer of a check that found a version the guard admits (install off): the console
// reads the kind "update_installed" for both, so the name stays.
struct UpdateInstalled {
    std::string from;
    std::string to;
    friend bool operator==(const UpdateInstalled&, const UpdateInstalled&) = default;
};
struct BlockedByGuard {
    std::string message;
    friend bool operator==(const BlockedByGuard&, const BlockedByGuard&) = default;
};
using GuardedUpdateOutcome = std::variant<NoUpdate, UpdateInstalled, BlockedByGuard>;

inline constexpr std::string_view update_in_progress_text = "an update is already in progress";

// Errors: "updater unavailable: …", "update check failed: …", "download/install failed: …";
// update_in_progress_text while another run (a command's or the tray's) is under way; and
// "update failed: …" for an exception, which never leaves this function.
std::expected<GuardedUpdateOutcome, std::string>
run_guarded_update_check(const UpdateSettings& settings, bool install);

// {"kind":"no_update"}, {"kind":"update_installed","from":…,"to":…},
// {"kind":"blocked_by_guard","message":…}
std::string outcome_json(const GuardedUpdateOutcome& outcome);

} // namespace orvex::update
