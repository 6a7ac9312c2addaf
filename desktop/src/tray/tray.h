// The tray icon and its menu, through an AppIndicator library loaded at run time, so that the
// program still starts where neither library is installed (then there is no tray). UI thread only.
#pragma once

#include <expected>
#include <memory>
#include <string>

#include "tray/tray_menu.h"
#include "update/flow.h"

namespace orvex::platform {
class Application;
}
namespace orvex::sidecar {
class SidecarSupervisor;
}

namespace orvex::tray {

// Builds the tray once per application: "Open Orvex" (also a middle click on the icon, where
// the host passes it on) brings the main window forward and wakes the supervisor, "Check for
// updates" installs with `settings`, "Quit Orvex" requests exit 0. A second call logs and leaves
// the first tray in place.
std::expected<void, std::string> build_tray(platform::Application& app,
                                            std::shared_ptr<sidecar::SidecarSupervisor> sup,
                                            update::UpdateSettings settings);

// Makes the tray invisible (it is not destroyed: the process ends right after).
void hide_tray(platform::Application& app);

// The same for any owner with its own actions; build_tray binds the application's. No
// indicator library, or an icon file that cannot be written, means no tray (logged), not an
// error.
std::expected<void, std::string> install_tray(const void* owner, TrayActions actions);
void hide_tray_of(const void* owner);

// The owner's indicator (an AppIndicator GObject), or null when it has no tray.
void* tray_indicator(const void* owner);

// The information dialog with one OK button, shown from the main loop; never waits.
void show_info_dialog(std::string title, std::string message);

} // namespace orvex::tray
