// The page-to-native command bridge of a web view: the page-side shim `__DESKTOP_INTERNALS__`,
// the isolated-world relay that reports the calling frame's real address, the link scripts of
// the opener, and the native side that checks every call against the capability before
// answering it from the facilities (opener, event, app) or the application's command table.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>
#include <webkit2/webkit2.h>

#include "core/command.h"

namespace orvex::bridge {

// The address of the server the shell launched and proved its own ("http://127.0.0.1:PORT"),
// none while there is no such server. Read on the GTK main thread for every call.
using ServerUrl = std::function<std::optional<std::string>()>;

// Call once per view, before its first page loads, on the GTK main thread. Pages are trusted
// only on desktop://localhost and on the origin of `server_url`'s current answer.
void install(WebKitWebView* view, std::string window_label, orvex::platform::CommandTable commands,
             ServerUrl server_url);

// The server address the view's bridge trusts now, none without a bridge or a server.
std::optional<std::string> server_url_of(WebKitWebView* view);

// Sends an event to the listeners the view's current page registered (main thread only).
void emit(WebKitWebView* view, std::string_view event, const nlohmann::json& payload);

} // namespace orvex::bridge
