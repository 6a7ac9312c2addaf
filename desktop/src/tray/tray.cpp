/*
 * Shows a tray icon with a menu through an AppIndicator library opened with dlopen, so the program
 * runs without one. The library is resolved once and cached; install_tray writes the built-in
 * window icon to a PNG file, builds a GTK menu whose items carry their entry ids, creates the
 * indicator and records it in a per-owner map. Activating an item looks up its id and dispatches
 * to the owner's TrayActions. build_tray binds those actions to the application: bringing the main
 * window forward and kicking the supervisor, running an update check off the runtime's threads,
 * and requesting exit.
 */
#include "tray/tray.h"

#include <dlfcn.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <map>

#include "core/logging.h"
#include "platform/application.h"
#include "platform/ui_thread.h"
#include "runtime/run_blocking.h"
#include "runtime/supervisor.h"
#include "window_icon.h"

namespace orvex::tray {
namespace {

spdlog::logger& logger() {
    return log::get(log::shell);
}

// The few AppIndicator calls the tray makes, resolved from whichever library is installed.
struct IndicatorLibrary {
    using NewFn = GObject* (*)(const char* id, const char* icon, int category);
    using SetStatusFn = void (*)(GObject* indicator, int status);
    using SetMenuFn = void (*)(GObject* indicator, GtkMenu* menu);
    using SetTargetFn = void (*)(GObject* indicator, GtkWidget* item);
    NewFn create = nullptr;
    SetStatusFn set_status = nullptr;
    SetMenuFn set_menu = nullptr;
    // Optional: the menu item a middle click activates. A left click always opens the menu.
    SetTargetFn set_secondary_target = nullptr;
};
// The library's enum values, passed as plain ints because its headers are not included.
constexpr int category_application_status = 0;
constexpr int status_passive = 0;
constexpr int status_active = 1;

std::expected<IndicatorLibrary, std::string> load_library() {
    std::string errors;
    // The Ayatana library is tried first, then the older one; each failure's text is joined with
    // "; " into the final error.
    for (const char* name : {"libayatana-appindicator3.so.1", "libappindicator3.so.1"}) {
        // RTLD_NOW resolves all symbols at load time, so a broken library fails here rather than
        // at the first call.
        void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            errors += (errors.empty() ? "" : "; ") + std::string(dlerror());
            continue;
        }
        IndicatorLibrary lib;
        lib.create = reinterpret_cast<IndicatorLibrary::NewFn>(dlsym(handle, "app_indicator_new"));
        lib.set_status = reinterpret_cast<IndicatorLibrary::SetStatusFn>(
            dlsym(handle, "app_indicator_set_status"));
        lib.set_menu =
            reinterpret_cast<IndicatorLibrary::SetMenuFn>(dlsym(handle, "app_indicator_set_menu"));
        lib.set_secondary_target = reinterpret_cast<IndicatorLibrary::SetTargetFn>(
            dlsym(handle, "app_indicator_set_secondary_activate_target"));
        // Only the first three calls are required; the secondary target may be missing.
        if (lib.create && lib.set_status && lib.set_menu) return lib; // kept loaded for the process
        errors += (errors.empty() ? "" : "; ") + std::string(name) + " lacks the indicator calls";
        dlclose(handle);
    }
    return std::unexpected(errors);
}

// Loaded once; the warning is logged once, however often the tray is built.
const IndicatorLibrary* indicator_library() {
    // A function-local static is initialized once, even when several threads get here at the same
    // time.
    static const std::expected<IndicatorLibrary, std::string> lib = [] {
        auto loaded = load_library();
        if (!loaded)
            logger().warn("tray unavailable: no AppIndicator library could be loaded: {}",
                          loaded.error());
        return loaded;
    }();
    return lib ? &*lib : nullptr;
}

struct Tray {
    // Set only after the menu is built; the Tray is passed as signal data to every menu item, so
    // it must outlive the menu.
    GObject* indicator = nullptr;
    TrayActions actions;
};

// Trays by owner; touched on the UI thread only, never freed (they live until the process ends).
std::map<const void*, Tray*>& trays() {
    static std::map<const void*, Tray*> all;
    return all;
}

// AppIndicator takes an icon name or an image file: the compiled-in window icon, written out.
std::expected<std::string, std::string> icon_file() {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(g_get_user_runtime_dir()) / "kestravane-orvex-desktop";
    std::error_code ec;
    // An existing directory is not an error; any other failure is reported through ec.
    fs::create_directories(dir, ec);
    if (ec) return std::unexpected("could not create " + dir.string() + ": " + ec.message());
    const auto& rgba = config::icons::window_icon_rgba;
    GdkPixbuf* pixbuf =
        gdk_pixbuf_new_from_data(reinterpret_cast<const guchar*>(rgba.data()), GDK_COLORSPACE_RGB,
                                 TRUE, 8, 32, 32, 32 * 4, nullptr, nullptr);
    const fs::path file = dir / "tray-icon.png";
    GError* error = nullptr;
    // Overwrites any icon written by an earlier call.
    const gboolean saved = gdk_pixbuf_save(pixbuf, file.c_str(), "png", &error, nullptr);
    g_object_unref(pixbuf);
    if (!saved) {
        std::string text = "could not write the tray icon " + file.string() + ": " + error->message;
        g_error_free(error);
        return std::unexpected(text);
    }
    return file.string();
}

constexpr const char* item_id_key = "orvex-tray-item-id";

void on_item_activate(GtkMenuItem* item, gpointer data) {
    const auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), item_id_key));
    // Separators carry no id and connect no handler.
    if (id) handle_menu_event(id, static_cast<Tray*>(data)->actions);
}

GtkWidget* build_menu(Tray* tray, GtkWidget** open_item) {
    GtkWidget* menu = gtk_menu_new();
    for (const MenuEntry& entry : menu_entries) {
        GtkWidget* item = entry.separator
                              ? gtk_separator_menu_item_new()
                              : gtk_menu_item_new_with_label(std::string(entry.label).c_str());
        if (!entry.separator) {
            // The ids are string literals, so the pointer stays valid.
            g_object_set_data(G_OBJECT(item), item_id_key, const_cast<char*>(entry.id.data()));
            g_signal_connect(item, "activate", G_CALLBACK(on_item_activate), tray);
            // open_item stays null when there is no "open" entry, and then no middle-click target
            // is set.
            if (entry.id == "open") *open_item = item;
        }
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    }
    // The items must be shown explicitly; the indicator displays the menu but does not show its
    // children.
    gtk_widget_show_all(menu);
    return menu;
}

platform::Task<void> update_check(platform::Runtime& runtime,
                                  std::shared_ptr<const update::UpdateSettings> settings) {
    // Runs on a blocking thread; the shared pointer keeps the settings alive after build_tray has
    // returned.
    co_await platform::run_blocking(
        runtime, [settings] { run_tray_update_task(*settings, &show_info_dialog); });
}

} // namespace

std::expected<void, std::string> install_tray(const void* owner, TrayActions actions) {
    // The owner key makes a second call a logged no-op, so the icon is never duplicated.
    if (trays().contains(owner)) {
        logger().info(
            "build_tray: tray '{}' already exists \u2014 skipping rebuild to avoid duplicate icon",
            tray_id);
        return {};
    }
    const IndicatorLibrary* lib = indicator_library();
    // A missing library was already warned about once, so no tray is success here.
    if (!lib) return {};
    auto icon = icon_file();
    if (!icon) {
        logger().warn("tray unavailable: {}", icon.error());
        return {};
    }
    auto* tray = new Tray{nullptr, std::move(actions)};
    GtkWidget* open_item = nullptr;
    // The menu is built before the indicator so that a failed creation can destroy it and free the
    // Tray.
    GtkWidget* menu = build_menu(tray, &open_item);
    tray->indicator =
        lib->create(std::string(tray_id).c_str(), icon->c_str(), category_application_status);
    if (!tray->indicator) {
        gtk_widget_destroy(menu);
        delete tray;
        return std::unexpected(std::string("could not create the tray icon '") +
                               std::string(tray_id) + "'");
    }
    lib->set_menu(tray->indicator, GTK_MENU(menu));
    if (lib->set_secondary_target && open_item)
        lib->set_secondary_target(tray->indicator, open_item);
    // Becoming active is what makes the icon visible.
    lib->set_status(tray->indicator, status_active);
    // An owner is registered only after everything succeeded, so a failed call can be retried.
    trays()[owner] = tray;
    return {};
}

void hide_tray_of(const void* owner) {
    auto found = trays().find(owner);
    if (found == trays().end()) return;
    const IndicatorLibrary* lib = indicator_library();
    if (!lib || !G_IS_OBJECT(found->second->indicator)) {
        logger().warn("hide_tray: set_visible(false) failed: {}",
                      "the tray icon is no longer valid");
        return;
    }
    // Passive hides the icon but keeps the indicator and menu.
    lib->set_status(found->second->indicator, status_passive);
}

void* tray_indicator(const void* owner) {
    auto found = trays().find(owner);
    return found == trays().end() ? nullptr : found->second->indicator;
}

void show_info_dialog(std::string title, std::string message) {
    platform::post_to_ui([title = std::move(title), message = std::move(message)] {
        GtkWidget* dialog = gtk_message_dialog_new(nullptr, GtkDialogFlags{}, GTK_MESSAGE_INFO,
                                                   GTK_BUTTONS_OK, "%s", message.c_str());
        gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
        // Closing the dialog or pressing OK destroys it; it has no parent and does not block.
        g_signal_connect_swapped(dialog, "response", G_CALLBACK(gtk_widget_destroy), dialog);
        gtk_widget_show(dialog);
    });
}

std::expected<void, std::string> build_tray(platform::Application& app,
                                            std::shared_ptr<sidecar::SidecarSupervisor> sup,
                                            update::UpdateSettings settings) {
    auto shared_settings = std::make_shared<const update::UpdateSettings>(std::move(settings));
    TrayActions actions{
        .open_main_window = [&app,
                             sup] { bring_main_window_forward(*app.window("main"), *sup->kick); },
        // Blocking work: the check may download for minutes, and the runtime's few threads keep
        // the supervisor's probes on time.
        .spawn_update_check =
            [&app, shared_settings] {
                // Spawned as a runtime task that then hands the work to a blocking thread through
                // run_blocking.
                app.runtime().spawn("tray_update_check", [&app, shared_settings] {
                    return update_check(app.runtime(), shared_settings);
                });
            },
        .request_exit = [&app](int code) { app.request_exit(code); },
    };
    return install_tray(&app, std::move(actions));
}

void hide_tray(platform::Application& app) {
    // Uses the same owner key as build_tray, the application's address.
    hide_tray_of(&app);
}

} // namespace orvex::tray
