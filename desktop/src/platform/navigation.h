// Keeps a web view on the shell's own pages: a top-level page from anywhere else is handed to
// the system's opener and the view stays where it is; new-window requests likewise.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include <webkit2/webkit2.h>

#include "platform/bridge.h"

namespace orvex::platform {

// Call once per view on the GTK main thread, before its first load. A top-level page that may
// not be shown is dropped and its address handed to the opener (within the opener's scope); a
// page of ours that the view cannot show (an attachment, an archive) becomes a download.
void install_navigation_policy(WebKitWebView* view, bridge::ServerUrl server_url);

// Marks `url` as the shell's own next load of `view` (before webkit_web_view_load_uri): if it
// is not ours when it answers it is dropped without opening anything.
void expect_own_load(WebKitWebView* view, const std::string& url);

// A page load of `view` that has not finished within `limit` is stopped, so that whatever waits
// for the load's end (queued window scripts, the next navigation) goes on; `on_stopped` runs
// after each such stop. Call once per view on the GTK main thread.
void bound_page_loads(WebKitWebView* view, std::chrono::milliseconds limit,
                      std::function<void(WebKitWebView*)> on_stopped);

// Whether a top-level page at `url` may be shown: desktop://localhost, the server's origin, and
// in development builds the console's dev server.
bool may_show(std::string_view url, std::string_view server_url);

} // namespace orvex::platform
