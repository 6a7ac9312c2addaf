// The native save dialog behind a seam: the command asks, the dialog answers once with the
// chosen path or nothing (cancelled). Tests replace the dialog.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

typedef struct _GtkFileChooserNative GtkFileChooserNative;

namespace orvex::platform {

struct SaveDialogRequest {
    std::string title;
    std::string proposed_name;
    std::string filter_name;
    std::vector<std::string> extensions;
};

// Called at most once, from any thread. Dropping it unanswered closes the channel.
using SaveDialogAnswer = std::function<void(std::optional<std::filesystem::path>)>;
using SaveDialog = std::function<void(SaveDialogRequest, SaveDialogAnswer)>;

// The GTK save chooser for `request` (not shown): it confirms before overwriting, and filters
// by the extensions when there are any. UI thread only.
GtkFileChooserNative* new_save_chooser(const SaveDialogRequest& request);

// The GTK dialog, shown from the main loop without blocking it. In automation builds the
// environment variable ORVEX_TEST_SAVE_PATH answers instead (empty value: cancelled).
void native_save_dialog(SaveDialogRequest request, SaveDialogAnswer answer);

// The dialog the save command uses; set_save_dialog({}) restores the native one.
SaveDialog save_dialog();
void set_save_dialog(SaveDialog dialog);

} // namespace orvex::platform
