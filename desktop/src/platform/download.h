// Downloads in the shell's web views: a response a view cannot show (an attachment such as a
// backup archive) is saved where the user chooses in the save dialog, written to a partial file
// beside it and renamed when complete; a failed or cancelled download leaves no file behind.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include <webkit2/webkit2.h>

namespace orvex::platform {

struct DownloadNotice {
    enum class Kind { progress, finished, failed, cancelled };
    Kind kind = Kind::progress;
    std::string name;              // the file name the user sees
    std::filesystem::path path;    // the chosen destination, empty until chosen
    int percent = -1;              // progress only; -1 when the size is unknown
    std::string reason;            // failed only
    WebKitWebView* view = nullptr; // the view the download came from, if any
};
using DownloadReporter = std::function<void(const DownloadNotice&)>;

// Call once per context on the GTK main thread; later calls for the same context do nothing.
void handle_downloads(WebKitWebContext* context);

// What the user is shown: progress in the window's title, the end in a message dialog. Tests
// record instead; set_download_reporter({}) restores the default.
void set_download_reporter(DownloadReporter reporter);

// Where a download to `destination` is written until it is complete: a hidden file beside it.
std::filesystem::path partial_path(const std::filesystem::path& destination);

// The text a notice shows the user ("Downloading backup.zip: 42%", "backup.zip was saved to
// /home/u/backup.zip", "The download of backup.zip failed: ...", "... was cancelled").
std::string notice_text(const DownloadNotice& notice);

} // namespace orvex::platform
