/*
 * Offers the save dialog through a replaceable SaveDialog. The native one builds a GTK file
 * chooser on the UI thread and keeps the request and answer in a heap-allocated Pending that
 * travels as the response signal's data. The answer is called exactly once, when the dialog
 * responds.
 */
#include "platform/save_dialog.h"

#include <cstdlib>
#include <memory>
#include <mutex>

#include <gtk/gtk.h>

#include "platform/ui_thread.h"

namespace orvex::platform {
namespace {

// An empty current_dialog means save_dialog gives the native dialog.
std::mutex dialog_lock;
SaveDialog current_dialog;

struct Pending {
    SaveDialogRequest request;
    SaveDialogAnswer answer;
};

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
    // Takes ownership of the Pending allocated in native_save_dialog; it is freed after the answer
    // returns.
    std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
    std::optional<std::filesystem::path> chosen;
    // Any other response, such as cancel or closing the dialog, answers with nothing, as does an
    // accepted dialog without a local filename.
    if (response == GTK_RESPONSE_ACCEPT) {
        if (gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
            chosen = std::filesystem::path(name);
            g_free(name);
        }
    }
    // Drops the reference from gtk_file_chooser_native_new, which kept the dialog alive while
    // shown.
    g_object_unref(dialog);
    pending->answer(std::move(chosen));
}

void show_dialog(Pending* pending) {
    GtkFileChooserNative* dialog = new_save_chooser(pending->request);
    g_signal_connect(dialog, "response", G_CALLBACK(on_response), pending);
    // Showing does not block; the answer comes through on_response.
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

} // namespace

GtkFileChooserNative* new_save_chooser(const SaveDialogRequest& r) {
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
        r.title.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel");
    // Choosing an existing file asks before it is replaced.
    gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog), TRUE);
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), r.proposed_name.c_str());
    if (r.extensions.empty()) return dialog;
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, r.filter_name.c_str());
    for (const auto& ext : r.extensions)
        gtk_file_filter_add_pattern(filter, ("*." + ext).c_str());
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), filter);
    return dialog;
}

void native_save_dialog(SaveDialogRequest request, SaveDialogAnswer answer) {
#ifdef ORVEX_AUTOMATION
    if (const char* path = std::getenv("ORVEX_TEST_SAVE_PATH")) {
        // A set but empty variable answers as cancelled, an unset one falls through to the real
        // dialog; the answer runs at once on the calling thread.
        answer(*path ? std::optional<std::filesystem::path>(path) : std::nullopt);
        return;
    }
#endif
    // The dialog owns the request from here; on_response frees it.
    post_to_ui(
        [pending = new Pending{std::move(request), std::move(answer)}] { show_dialog(pending); });
}

SaveDialog save_dialog() {
    std::lock_guard lock(dialog_lock);
    // A copy is returned, so the caller runs the dialog without the lock held.
    return current_dialog ? current_dialog : SaveDialog(native_save_dialog);
}

void set_save_dialog(SaveDialog dialog) {
    std::lock_guard lock(dialog_lock);
    current_dialog = std::move(dialog);
}

} // namespace orvex::platform
