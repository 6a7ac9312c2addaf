/*
 * Builds update settings from the application configuration and runs the guarded update flow. A
 * process-wide atomic flag, claimed by RunSlot for the length of a run, refuses a second
 * concurrent run. A run creates an Updater, checks the endpoints and asks the guard to admit the
 * offered version. Only when installing does it then download and install the package. Every
 * failure becomes a prefixed error string and exceptions are caught at the entry point, so callers
 * always get a value. outcome_json maps the three outcomes to the console's JSON.
 */
#include "update/flow.h"

#include <atomic>
#include <cstdlib>
#include <exception>

#include <nlohmann/json.hpp>

#include "config/app_config.h"
#include "config/build_stamp.h"
#include "core/logging.h"
#include "core/paths.h"
#include "update/guard.h"
#include "update/updater.h"

namespace orvex::update {
namespace fs = std::filesystem;

namespace {

fs::path running_appimage() {
    // An empty APPIMAGE variable counts as unset.
    if (const char* appimage = std::getenv("APPIMAGE"); appimage != nullptr && *appimage != '\0')
        return appimage;
    std::error_code ec;
    auto exe = fs::read_symlink("/proc/self/exe", ec);
    // If /proc/self/exe cannot be read, the path is left empty rather than reporting an error.
    return ec ? fs::path{} : exe;
}

} // namespace

UpdateSettings default_update_settings() {
    const auto& config = orvex::config::app_config();
    UpdateSettings s;
    s.endpoints = {std::string(config.updater.endpoint)};
    s.pubkey = std::string(config.updater.pubkey);
    s.running_version = std::string(config.identity.version);
    s.bundle_kind = orvex::build::stamped_bundle_kind();
    s.guard_dir = orvex::orvex_data_dir() / "update-guard";
    s.appimage_path = running_appimage();
    return s;
}

namespace {

// One run at a time in this process: a second one is refused, not queued.
std::atomic<bool> run_in_progress{false};

class RunSlot {
public:
    // exchange returns the previous value, so only the caller that found the flag false holds the
    // slot.
    RunSlot() : held_(!run_in_progress.exchange(true)) {}
    ~RunSlot() {
        // Only the holder clears the flag, so a refused run never releases another run's claim.
        if (held_) run_in_progress.store(false);
    }
    RunSlot(const RunSlot&) = delete;
    RunSlot& operator=(const RunSlot&) = delete;
    bool held() const { return held_; }

private:
    bool held_;
};

std::expected<GuardedUpdateOutcome, std::string> guarded_run(const UpdateSettings& settings,
                                                             bool install) {
    auto updater = Updater::create({settings.endpoints, settings.pubkey, settings.running_version,
                                    settings.bundle_kind, settings.appimage_path, settings.limits},
                                   settings.http);
    if (!updater) return std::unexpected("updater unavailable: " + updater.error());
    const std::string& running = updater->current_version();

    auto offered = updater->check();
    if (!offered) return std::unexpected("update check failed: " + offered.error());
    // An empty offer means no newer version is available.
    if (!*offered) return NoUpdate{};
    const OfferedUpdate& update = **offered;
    auto& log = orvex::log::get(orvex::log::shell);
    log.info("updater: running={} advertised={}", running, update.version);

    // The guard runs before the install flag is checked, so an admitted plain check also records
    // an attempt in the attempts file.
    if (auto admitted = check_before_install(settings.guard_dir, update.version, running);
        !admitted) {
        return BlockedByGuard{admitted.error().message()};
    }
    // With install off, an admitted version is answered as UpdateInstalled even though nothing was
    // downloaded.
    if (!install) return UpdateInstalled{running, update.version};

    auto package = updater->download(update);
    if (!package) return std::unexpected("download/install failed: " + package.error());
    if (auto ok = updater->install(package_bytes(*package)); !ok)
        return std::unexpected("download/install failed: " + ok.error());
    log.info("updater: install completed, app will restart from {} to {}", running, update.version);
    return UpdateInstalled{running, update.version};
}

} // namespace

std::expected<GuardedUpdateOutcome, std::string>
run_guarded_update_check(const UpdateSettings& settings, bool install) {
    // The slot lives for the whole function and is released on every return, including the catch
    // paths.
    const RunSlot slot;
    if (!slot.held()) return std::unexpected(std::string(update_in_progress_text));
    // Runs on a worker thread: an exception (bad_alloc included) must not end the program.
    try {
        return guarded_run(settings, install);
    } catch (const std::exception& e) {
        return std::unexpected(std::string("update failed: ") + e.what());
    } catch (...) {
        return std::unexpected("update failed: an unknown error");
    }
}

std::string outcome_json(const GuardedUpdateOutcome& outcome) {
    nlohmann::ordered_json j;
    // ordered_json keeps kind as the first key, followed by the fields in insertion order.
    if (std::holds_alternative<NoUpdate>(outcome)) {
        j["kind"] = "no_update";
    } else if (const auto* installed = std::get_if<UpdateInstalled>(&outcome)) {
        j["kind"] = "update_installed";
        j["from"] = installed->from;
        j["to"] = installed->to;
    } else {
        j["kind"] = "blocked_by_guard";
        j["message"] = std::get<BlockedByGuard>(outcome).message;
    }
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace orvex::update
