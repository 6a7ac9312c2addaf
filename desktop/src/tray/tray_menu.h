// What the tray offers and how it reacts, apart from the indicator library: the menu's items,
// the menu's rules, and what an update check's result turns into. Tests drive these
// with recorded actions; tray.cpp binds them to the application.
#pragma once

#include <array>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include "update/flow.h"

namespace orvex {
class WindowOps;
namespace platform {
class Notifier;
}
} // namespace orvex

namespace orvex::tray {

inline constexpr std::string_view tray_id = "main-tray";
inline constexpr std::string_view blocked_dialog_title = "Orvex Desktop \u2014 update blocked";

// One row of the tray menu; a separator has an empty id and label.
struct MenuEntry {
    std::string_view id;
    std::string_view label;
    bool separator = false;
};

inline constexpr std::array<MenuEntry, 4> menu_entries{{
    {"open", "Open Orvex"},
    {"check_updates", "Check for updates"},
    {{}, {}, true},
    {"quit", "Quit Orvex"},
}};

// The effects the handlers may have, injected so that tests can record them.
struct TrayActions {
    std::function<void()> open_main_window;   // bring the window forward, then wake the supervisor
    std::function<void()> spawn_update_check; // starts the update task; returns at once
    std::function<void(int code)> request_exit;
};

void handle_menu_event(std::string_view id, const TrayActions& actions);

// Show, restore and focus the window, each tried regardless of the others; then one kick so the
// supervisor probes the server at once.
void bring_main_window_forward(WindowOps& window, platform::Notifier& kick);

// Shows an information dialog with one OK button; must return without waiting for the answer.
using ShowDialog = std::function<void(std::string title, std::string message)>;

// Logs the result of an update check (and shows the guard's refusal in a dialog).
void report_update_result(const std::expected<update::GuardedUpdateOutcome, std::string>& result,
                          const ShowDialog& show_dialog);

// The update task: runs the guarded check with install on, waits for it, reports the result.
void run_tray_update_task(const update::UpdateSettings& settings, const ShowDialog& show_dialog);

} // namespace orvex::tray
