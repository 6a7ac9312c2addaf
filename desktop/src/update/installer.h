// Installing a verified package on Linux, by how the running copy was installed. Nothing
// here stops or restarts the running program.
#pragma once

#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::update {

enum class BundleKind { appimage, deb, rpm, unknown };

BundleKind parse_bundle_kind(std::string_view name); // "deb", "rpm", "appimage"; else unknown

// How a system package install gains root: already root, the graphical pkexec, else sudo
// (with its askpass program when SUDO_ASKPASS names one).
struct Elevation {
    bool is_root = false;
    bool has_pkexec = false;
    bool has_askpass = false;
};
Elevation current_elevation();

// dpkg -i / rpm -U of `package`, wrapped for elevation. Empty for other kinds.
std::vector<std::string> system_install_command(BundleKind kind,
                                                const std::filesystem::path& package,
                                                const Elevation& elevation);

// The new AppImage (bare, or the one inside a .tar.gz) replaces `appimage` in one rename from
// a temporary directory beside it, with the old file's permissions.
std::expected<void, std::string> install_appimage(const std::filesystem::path& appimage,
                                                  std::span<const unsigned char> package);

// Writes the package to a temporary file and runs the package manager on it.
std::expected<void, std::string> install_system_package(BundleKind kind,
                                                        std::span<const unsigned char> package,
                                                        const Elevation& elevation);

std::expected<void, std::string> install_package(BundleKind kind,
                                                 const std::filesystem::path& appimage,
                                                 std::span<const unsigned char> package,
                                                 const Elevation& elevation);

} // namespace orvex::update
