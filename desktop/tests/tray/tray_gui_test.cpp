// The tray built for real (the indicator library, GTK menu) under Xvfb with its own session bus.
#include "tray/tray.h"

#include <dlfcn.h>
#include <glib/gstdio.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/log_capture.h"

namespace orvex::tray {
namespace {

// g_object_get hands back a newly allocated copy, which is freed here; a null property becomes an
// empty string.
std::string string_property(void* object, const char* name) {
    gchar* value = nullptr;
    g_object_get(G_OBJECT(object), name, &value, nullptr);
    std::string text = value ? value : "";
    g_free(value);
    return text;
}

// The menu the indicator holds, asked of the library the tray loaded.
std::vector<GtkWidget*> menu_items(void* indicator) {
    // RTLD_NOLOAD finds only a library already loaded in the process, the one the tray loaded, and
    // never loads a fresh one. The ayatana name is tried first, then the older name. An empty
    // vector means neither library is loaded or there is no menu.
    std::vector<GtkWidget*> items;
    void* lib = dlopen("libayatana-appindicator3.so.1", RTLD_NOW | RTLD_NOLOAD);
    if (!lib) lib = dlopen("libappindicator3.so.1", RTLD_NOW | RTLD_NOLOAD);
    if (!lib) return items;
    using GetMenu = GtkMenu* (*)(void*);
    auto get_menu = reinterpret_cast<GetMenu>(dlsym(lib, "app_indicator_get_menu"));
    GtkMenu* menu = get_menu ? get_menu(indicator) : nullptr;
    dlclose(lib);
    if (!menu) return items;
    GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
    for (GList* l = children; l; l = l->next)
        items.push_back(GTK_WIDGET(l->data));
    g_list_free(children);
    return items;
}

// The item a middle click on the icon activates, or null.
GtkWidget* secondary_target(void* indicator) {
    // Looks only in the ayatana library and returns null when it is not loaded or lacks the
    // symbol. dlclose drops only the reference this lookup added.
    void* lib = dlopen("libayatana-appindicator3.so.1", RTLD_NOW | RTLD_NOLOAD);
    if (!lib) return nullptr;
    using GetTarget = GtkWidget* (*)(void*);
    auto get =
        reinterpret_cast<GetTarget>(dlsym(lib, "app_indicator_get_secondary_activate_target"));
    GtkWidget* target = get ? get(indicator) : nullptr;
    dlclose(lib);
    return target;
}

TEST(TrayGui, BuildsOneIndicatorWithTheMenuAndHidesIt) {
    auto capture = orvex::testing::LogCapture::install();
    // Only the address matters: it identifies the owner for install_tray, tray_indicator and
    // hide_tray_of.
    static int owner;
    std::vector<std::string> calls;
    TrayActions actions{
        .open_main_window = [&] { calls.push_back("open"); },
        .spawn_update_check = [&] { calls.push_back("spawn_update_check"); },
        .request_exit = [&](int code) { calls.push_back("exit " + std::to_string(code)); },
    };
    ASSERT_TRUE(install_tray(&owner, actions).has_value());
    void* indicator = tray_indicator(&owner);
    // If no indicator was made, the captured log is printed to show why.
    ASSERT_NE(indicator, nullptr) << ::testing::PrintToString(capture->lines());
    EXPECT_EQ(string_property(indicator, "id"), "main-tray");
    EXPECT_EQ(string_property(indicator, "status"), "Active");
    // The icon is the window icon, written out as a file the indicator can name.
    GdkPixbuf* icon =
        gdk_pixbuf_new_from_file(string_property(indicator, "icon-name").c_str(), nullptr);
    ASSERT_NE(icon, nullptr) << string_property(indicator, "icon-name");
    EXPECT_EQ(gdk_pixbuf_get_width(icon), 32);
    EXPECT_EQ(gdk_pixbuf_get_height(icon), 32);
    EXPECT_TRUE(gdk_pixbuf_get_has_alpha(icon));
    g_object_unref(icon);

    // A second install for the same owner must succeed and keep the same indicator, logging one
    // skip line instead of building a second icon.
    ASSERT_TRUE(install_tray(&owner, actions).has_value());
    EXPECT_EQ(tray_indicator(&owner), indicator);
    EXPECT_EQ(capture->matching("already exists"),
              std::vector<std::string>{
                  "info kestravane_orvex_desktop_lib: build_tray: tray 'main-tray' already "
                  "exists \u2014 skipping rebuild to avoid duplicate icon"});

    const auto items = menu_items(indicator);
    ASSERT_EQ(items.size(), 4u);
    // AppIndicator opens the menu on a left click; a middle click opens the window.
    EXPECT_EQ(secondary_target(indicator), items[0]);
    // nullptr marks the separator row. The other rows are activated in order, so calls must read
    // open, spawn_update_check, exit 0.
    const char* labels[] = {"Open Orvex", "Check for updates", nullptr, "Quit Orvex"};
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!labels[i]) {
            EXPECT_TRUE(GTK_IS_SEPARATOR_MENU_ITEM(items[i]));
            continue;
        }
        EXPECT_STREQ(gtk_menu_item_get_label(GTK_MENU_ITEM(items[i])), labels[i]);
        gtk_menu_item_activate(GTK_MENU_ITEM(items[i]));
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"open", "spawn_update_check", "exit 0"}));

    // Hiding switches the status to Passive and writes no log line that mentions hide_tray.
    hide_tray_of(&owner);
    EXPECT_EQ(string_property(indicator, "status"), "Passive");
    EXPECT_TRUE(capture->matching("hide_tray").empty());
}

// The dialog appears from the main loop, titled and worded as asked, and goes on OK.
TEST(TrayGui, TheInformationDialogShowsTitleAndTextAndClosesOnOk) {
    // The dialog is created from the main loop, so ready sources are dispatched until none remain
    // before the toplevels are searched.
    show_info_dialog("Orvex Desktop \u2014 update blocked", "too many attempts");
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    GtkWidget* found = nullptr;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* l = toplevels; l; l = l->next)
        if (GTK_IS_MESSAGE_DIALOG(l->data)) found = GTK_WIDGET(l->data);
    g_list_free(toplevels);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(found)), "Orvex Desktop \u2014 update blocked");
    gchar* text = nullptr;
    g_object_get(found, "text", &text, nullptr);
    EXPECT_STREQ(text, "too many attempts");
    g_free(text);
    EXPECT_TRUE(gtk_widget_get_visible(found));
    // After the OK response the loop runs again so the dialog is destroyed before the check that
    // no message dialog is left.
    gtk_dialog_response(GTK_DIALOG(found), GTK_RESPONSE_OK);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    toplevels = gtk_window_list_toplevels();
    for (GList* l = toplevels; l; l = l->next)
        EXPECT_FALSE(GTK_IS_MESSAGE_DIALOG(l->data));
    g_list_free(toplevels);
}

// An owner that never had a tray: hiding it leaves no indicator and writes nothing to the log.
TEST(TrayGui, HidingWithoutATrayDoesNothing) {
    auto capture = orvex::testing::LogCapture::install();
    static int never_built;
    hide_tray_of(&never_built);
    EXPECT_EQ(tray_indicator(&never_built), nullptr);
    EXPECT_TRUE(capture->lines().empty());
}

} // namespace
} // namespace orvex::tray

int main(int argc, char** argv) {
    // The tray writes its icon under the runtime directory: keep the test's out of the user's.
    gchar* runtime_dir = g_dir_make_tmp("tray-gui-test-XXXXXX", nullptr);
    // XDG_RUNTIME_DIR is set before gtk_init and before any test runs, so the tray's icon file
    // lands in the temporary directory.
    if (runtime_dir) g_setenv("XDG_RUNTIME_DIR", runtime_dir, TRUE);
    // gtk_init removes its own options from argc/argv before gtest parses the rest.
    gtk_init(&argc, &argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (runtime_dir) {
        g_autofree gchar* icon_dir =
            g_build_filename(runtime_dir, "kestravane-orvex-desktop", nullptr);
        g_autofree gchar* icon = g_build_filename(icon_dir, "tray-icon.png", nullptr);
        // The file goes first, then the subdirectory, then the root, because g_rmdir removes only
        // empty directories.
        g_remove(icon);
        g_rmdir(icon_dir);
        g_rmdir(runtime_dir);
        g_free(runtime_dir);
    }
    return result;
}
