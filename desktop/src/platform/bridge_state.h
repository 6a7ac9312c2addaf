// What the bridge keeps per web view (shared by bridge.cpp and the facilities).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <webkit2/webkit2.h>

#include "core/command.h"

namespace orvex::bridge {

inline constexpr const char* script_world = "orvex-bridge";
inline constexpr const char* message_handler = "orvexBridge";

struct Listener {
    std::uint64_t id = 0;
    std::string event;
    std::int64_t handler = 0; // the page's callback id
};

struct BridgeState {
    WebKitWebView* view = nullptr;                       // the state lives as data of the view
    WebKitUserContentManager* content_manager = nullptr; // a reference of our own
    gulong message_signal = 0;
    std::string window_label;
    orvex::platform::CommandTable commands;
    std::function<std::optional<std::string>()> server_url;
    std::vector<Listener> listeners; // of the current page; cleared on navigation
    std::uint64_t next_listener = 1;
};

// The framework facility behind a "plugin:..." name, if the shell serves it.
std::optional<orvex::platform::CommandHandler> facility(BridgeState& state,
                                                        std::string_view command);

// Runs `listeners`' callbacks of `event` in the view's top page.
void deliver_event(BridgeState& state, std::string_view event, const nlohmann::json& payload);

} // namespace orvex::bridge
