// The page-to-native command bridge of a web view: the page-side shim `__DESKTOP_INTERNALS__`,
// the isolated-world relay that reports the calling frame's real address, the link scripts of
// the opener, and the native side that checks every call against the capability before
// answering it from the facilities (opener, event, app) or the application's command table.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>
#include <webkit2/webkit2.h>

#include "core/command.h"

namespace orvex::bridge {

// Call once per view, before its first page loads, on the GTK main thread.
void install(WebKitWebView* view, std::string window_label, orvex::platform::CommandTable commands);

// Sends an event to the listeners the view's current page registered (main thread only).
void emit(WebKitWebView* view, std::string_view event, const nlohmann::json& payload);

} // namespace orvex::bridge
