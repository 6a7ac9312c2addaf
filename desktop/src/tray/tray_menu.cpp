/*
 * Turns tray menu selections and update results into effects. Menu ids dispatch to the injected
 * TrayActions. Bringing the window forward tries three window calls independently and then
 * notifies. The tray's update task runs the guarded check with install on and routes the outcome
 * to log lines and, for a guard refusal only, to a dialog.
 */
#include "tray/tray_menu.h"

#include <exception>
#include <variant>

#include "core/logging.h"
#include "core/window.h"
#include "runtime/notifier.h"

namespace orvex::tray {
namespace {

spdlog::logger& logger() {
    return log::get(log::shell);
}

// A window request that throws must not keep the next one from being tried.
template <class Fn> void ignoring_failure(Fn&& fn) {
    try {
        fn();
    } catch (const std::exception&) {
    }
}

// Merges the lambdas into one visitor so std::visit calls the overload matching whichever outcome
// alternative is held.
template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };

} // namespace

// Unknown ids fall through every branch and do nothing, including the separator's empty id.
void handle_menu_event(std::string_view id, const TrayActions& actions) {
    if (id == "open") {
        actions.open_main_window();
    } else if (id == "check_updates") {
        actions.spawn_update_check();
    } else if (id == "quit") {
        actions.request_exit(0);
    }
}

void bring_main_window_forward(WindowOps& window, platform::Notifier& kick) {
    if (window.exists()) {
        ignoring_failure([&] { window.show(); });
        ignoring_failure([&] { window.unminimize(); });
        ignoring_failure([&] { window.focus(); });
    }
    // The kick is sent even when no window exists, so the supervisor still probes at once.
    kick.notify();
}

void report_update_result(const std::expected<update::GuardedUpdateOutcome, std::string>& result,
                          const ShowDialog& show_dialog) {
    // A failed check is only logged; the user sees no dialog for it.
    if (!result) {
        logger().warn("update check failed: {}", result.error());
        return;
    }
    std::visit(Overloaded{
                   [](const update::NoUpdate&) { logger().info("no update available"); },
                   [](const update::UpdateInstalled& installed) {
                       logger().info("update installed: {} -> {}", installed.from, installed.to);
                   },
                   [&](const update::BlockedByGuard& blocked) {
                       logger().warn("update blocked by guard: {}", blocked.message);
                       // Only the guard's refusal reaches the user, in a dialog titled
                       // blocked_dialog_title and carrying the guard's own message.
                       show_dialog(std::string(blocked_dialog_title), blocked.message);
                   },
               },
               *result);
}

void run_tray_update_task(const update::UpdateSettings& settings, const ShowDialog& show_dialog) {
    report_update_result(update::run_guarded_update_check(settings, true), show_dialog);
}

} // namespace orvex::tray
