// The fixed configuration record of the shell: identity, the main window, the security policy
// of the pages it serves itself, the updater settings, deep links and icons.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace orvex::config {

struct Identity {
    std::string_view identifier = "com.kestravane.orvex.desktop";
    std::string_view product_name = "Kestravane Orvex";
    std::string_view version;
    std::string_view package_name = "kestravane-orvex-desktop";
    std::string_view authors = "Kestravane";
    std::string_view description = "Runs the Kestravane Orvex server on this machine and shows its "
                                   "console in a native window.";
};

struct Rgba {
    std::uint8_t r, g, b, a;
};

struct WindowConfig {
    std::string_view label = "main";
    std::string_view title = "Kestravane Orvex";
    std::string_view url = "http://localhost:9090/";
    int width = 1280, height = 800;
    int min_width = 900, min_height = 600;
    bool visible = false;
    bool resizable = true;
    bool centered = true;
    bool native_file_drop = false;
    Rgba background{15, 23, 42, 255};
};

struct UpdaterConfig {
    std::string_view endpoint;
    std::string_view pubkey; // base64 of a minisign public-key file
};

struct AppConfig {
    Identity identity;
    WindowConfig window;
    std::string_view csp;
    UpdaterConfig updater;
    std::array<std::string_view, 1> deep_link_schemes{"orvex"};
    std::array<std::string_view, 7> bundle_icons{
        "icons/32x32.png", "icons/64x64.png", "icons/128x128.png", "icons/128x128@2x.png",
        "icons/icon.png",  "icons/icon.icns", "icons/icon.ico"};
    std::string_view frontend_dist = "../dist";
    std::string_view dev_url = "http://localhost:5173/";
};

const AppConfig& app_config();

} // namespace orvex::config
