/*
 * Hooks WebKit downloads on a context and carries each one from its destination question to its
 * end. Each started download gets a Transfer that keeps itself alive through its own shared
 * pointer. Its signal handlers ask the save dialog for a destination and point the download at a
 * hidden partial file beside it. They report progress, and on "finished" they check the byte
 * count, rename the partial file into place or remove it, and report the outcome. Reports go to a
 * replaceable reporter guarded by a mutex, or by default to the window title and a message dialog.
 */
#include "platform/download.h"

#include <memory>
#include <mutex>

#include <gtk/gtk.h>

#include "config/app_config.h"
#include "core/logging.h"
#include "platform/commands.h"
#include "platform/save_dialog.h"
#include "platform/ui_thread.h"

namespace orvex::platform {
namespace fs = std::filesystem;
namespace {

// Guards current_reporter, which report reads and set_download_reporter replaces; an empty
// reporter means the default GTK presentation.
std::mutex reporter_lock;
DownloadReporter current_reporter;

// One download from its destination question to its end (UI thread only). The signal handlers
// share it with a pending dialog answer, which may come after the download ended.
struct Transfer {
    // Takes its own reference on the download so the pointer stays valid for the Transfer's whole
    // life, including after WebKit is done with it; the destructor drops it.
    explicit Transfer(WebKitDownload* d) : download(WEBKIT_DOWNLOAD(g_object_ref(d))) {}
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() { g_object_unref(download); }

    WebKitDownload* download;
    // Besides this copy, a pending dialog answer holds another, so whichever is released last
    // frees the Transfer.
    std::shared_ptr<Transfer> self; // released when the download ends
    bool done = false;
    std::string name = "download";
    fs::path destination, partial;
    // Starts at -2, a value on_received never computes, so the first "received-data" always
    // reports, even when the estimate is unknown (-1).
    int percent = -2;
    bool failed = false, cancelled = false;
    std::string reason;

    DownloadNotice notice(DownloadNotice::Kind kind) const {
        return {kind, name, destination, percent, reason, webkit_download_get_web_view(download)};
    }
};

// The reporter is copied under the lock and called outside it, so the lock is not held while it
// runs.
void report(const DownloadNotice& notice) {
    DownloadReporter reporter;
    {
        std::lock_guard lock(reporter_lock);
        reporter = current_reporter;
    }
    orvex::log::get(orvex::log::platform).info("download: {}", notice_text(notice));
    if (reporter) return reporter(notice);
    // The window is only used when the view's toplevel really is a window; otherwise the title is
    // left alone and the message dialog has no parent.
    GtkWidget* top = notice.view ? gtk_widget_get_toplevel(GTK_WIDGET(notice.view)) : nullptr;
    GtkWindow* window = top && GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
    const std::string title(config::app_config().window.title);
    // Progress only changes the title, for example "Title — Downloading backup.zip: 42%"; any end
    // restores the plain title and shows a message dialog that destroys itself on its response.
    if (notice.kind == DownloadNotice::Kind::progress) {
        if (window)
            gtk_window_set_title(window, (title + " \u2014 " + notice_text(notice)).c_str());
        return;
    }
    if (window) gtk_window_set_title(window, title.c_str());
    const bool ok = notice.kind == DownloadNotice::Kind::finished;
    GtkWidget* dialog = gtk_message_dialog_new(window, GTK_DIALOG_DESTROY_WITH_PARENT,
                                               ok ? GTK_MESSAGE_INFO : GTK_MESSAGE_WARNING,
                                               GTK_BUTTONS_OK, "%s", notice_text(notice).c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    g_signal_connect_swapped(dialog, "response", G_CALLBACK(gtk_widget_destroy), dialog);
    gtk_widget_show(dialog);
}

// The error_code overload makes a missing partial file or a failed removal silent.
void remove_partial(const Transfer& t) {
    std::error_code ec;
    if (!t.partial.empty()) fs::remove(t.partial, ec);
}

// The user's answer: write to the partial file beside the destination, or cancel.
void on_destination(Transfer* t, std::optional<fs::path> chosen) {
    // The answer may arrive after on_finished (for example after the page itself cancelled); the
    // download is then left untouched.
    if (t->done) return;
    if (!chosen) {
        t->cancelled = true;
        webkit_download_cancel(t->download);
        return;
    }
    t->destination = std::move(*chosen);
    t->partial = partial_path(t->destination);
    // A stale partial file from an earlier attempt is removed before the download is pointed at
    // the same name.
    remove_partial(*t);
    // The destination must become a file URI; g_filename_to_uri fails for a path it cannot
    // convert, such as a relative one.
    gchar* uri = g_filename_to_uri(t->partial.c_str(), nullptr, nullptr);
    if (!uri) {
        t->reason = "cannot write to " + t->destination.string();
        t->failed = true;
        // The reason is set before cancelling, so on_failed keeps it and does not mark the
        // transfer cancelled: the user sees a failure with this reason.
        webkit_download_cancel(t->download);
        return;
    }
    webkit_download_set_allow_overwrite(t->download, TRUE);
    webkit_download_set_destination(t->download, uri);
    g_free(uri);
}

gboolean on_decide_destination(WebKitDownload*, gchar* suggested, gpointer data) {
    auto* t = static_cast<Transfer*>(data);
    // A null or empty suggestion becomes "download"; proposed_save_name then strips separators,
    // e.g. "a/b.zip" becomes "ab.zip".
    const std::string name = suggested && *suggested ? suggested : "download";
    t->name = proposed_save_name(name);
    SaveDialogRequest request{"Save download", t->name, {}, {}};
    // The answer holds a shared copy of the Transfer, and post_to_ui brings it to the UI thread,
    // since a dialog may answer from any thread.
    save_dialog()(std::move(request), [held = t->self](std::optional<fs::path> chosen) {
        post_to_ui([held, chosen = std::move(chosen)]() mutable {
            on_destination(held.get(), std::move(chosen));
        });
    });
    return TRUE; // the transfer waits until the destination is set or it is cancelled
}

void on_received(WebKitDownload* download, guint64, gpointer data) {
    auto* t = static_cast<Transfer*>(data);
    const double fraction = webkit_download_get_estimated_progress(download);
    // A zero or unknown estimate gives -1; otherwise it is truncated, e.g. 0.425 gives 42. Only a
    // change of the whole percent is reported.
    const int percent = fraction > 0 ? static_cast<int>(fraction * 100) : -1;
    if (percent == t->percent) return;
    t->percent = percent;
    report(t->notice(DownloadNotice::Kind::progress));
}

void on_failed(WebKitDownload*, GError* error, gpointer data) {
    auto* t = static_cast<Transfer*>(data);
    t->failed = true;
    // A user cancel counts as cancelled only while no reason is set; otherwise the first reason
    // recorded wins and later errors do not overwrite it.
    if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER) &&
        t->reason.empty())
        t->cancelled = true;
    else if (t->reason.empty())
        t->reason = error ? error->message : "unknown error";
}

// Emitted last, after "failed" too.
void on_finished(WebKitDownload*, gpointer data) {
    auto* t = static_cast<Transfer*>(data);
    // Set first, so a dialog answer arriving later does nothing.
    t->done = true;
    std::error_code ec;
    if (!t->failed) {
        // A connection that closes early may still end as "finished": the announced length says.
        WebKitURIResponse* response = webkit_download_get_response(t->download);
        const guint64 expected = response ? webkit_uri_response_get_content_length(response) : 0;
        const guint64 received = webkit_download_get_received_data_length(t->download);
        // A length of 0 means none was announced and the check is skipped; e.g. 500 of 1000 bytes
        // turns the finish into a failure.
        if (expected > 0 && received != expected) {
            t->failed = true;
            t->reason = "the connection ended after " + std::to_string(received) + " of " +
                        std::to_string(expected) + " bytes";
        }
    }
    if (!t->failed) {
        // The rename replaces an existing destination; the chooser has already confirmed
        // overwriting.
        fs::rename(t->partial, t->destination, ec);
        if (ec) {
            t->failed = true;
            t->reason = "could not move it into place: " + ec.message();
        }
    }
    // Every failure, whether cancelled, short or not renamed, deletes the partial file.
    if (t->failed) remove_partial(*t);
    // Cancelled is only ever set together with failed, so this order gives finished, then
    // cancelled, then failed.
    const auto kind = !t->failed     ? DownloadNotice::Kind::finished
                      : t->cancelled ? DownloadNotice::Kind::cancelled
                                     : DownloadNotice::Kind::failed;
    report(t->notice(kind));
    // All four handlers share t as data, so this disconnects them before self is dropped and none
    // can run on a freed Transfer.
    g_signal_handlers_disconnect_by_data(t->download, t);
    t->self.reset(); // may free it
}

void on_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
    // The raw pointer is the data of every handler; self keeps it valid until on_finished releases
    // it.
    auto held = std::make_shared<Transfer>(download);
    Transfer* t = held.get();
    t->self = std::move(held);
    g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), t);
    g_signal_connect(download, "received-data", G_CALLBACK(on_received), t);
    g_signal_connect(download, "failed", G_CALLBACK(on_failed), t);
    g_signal_connect(download, "finished", G_CALLBACK(on_finished), t);
}

} // namespace

void handle_downloads(WebKitWebContext* context) {
    // The data key marks the context, so a second call does not connect another handler and create
    // two Transfers per download.
    if (g_object_get_data(G_OBJECT(context), "orvex-downloads")) return;
    g_object_set_data(G_OBJECT(context), "orvex-downloads", GINT_TO_POINTER(1));
    g_signal_connect(context, "download-started", G_CALLBACK(on_started), nullptr);
}

void set_download_reporter(DownloadReporter reporter) {
    std::lock_guard lock(reporter_lock);
    current_reporter = std::move(reporter);
}

fs::path partial_path(const fs::path& destination) {
    // e.g. /home/u/backup.zip gives /home/u/.backup.zip.part, in the same directory as the final
    // file.
    return destination.parent_path() / ("." + destination.filename().string() + ".part");
}

std::string notice_text(const DownloadNotice& n) {
    switch (n.kind) {
    case DownloadNotice::Kind::progress:
        // An unknown percent (-1) leaves out the figure: "Downloading backup.zip".
        return "Downloading " + n.name +
               (n.percent >= 0 ? ": " + std::to_string(n.percent) + "%" : "");
    case DownloadNotice::Kind::finished:
        return n.name + " was saved to " + n.path.string();
    case DownloadNotice::Kind::failed:
        return "The download of " + n.name + " failed: " + n.reason;
    case DownloadNotice::Kind::cancelled:
        return "The download of " + n.name + " was cancelled";
    }
    return {};
}

} // namespace orvex::platform
