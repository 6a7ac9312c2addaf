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

// How a system package install gains root: already root, else the desktop's password prompt
// (pkexec), else sudo, which can only ask on a terminal (standard input is one).
struct Elevation {
    bool is_root = false;
    bool has_pkexec = false;
    bool has_terminal = false;
};
Elevation current_elevation();

// The argv of dpkg -i / rpm -U of `package`, wrapped for elevation (run without a shell). An
// error for other kinds, and when nothing could ask for the password.
std::expected<std::vector<std::string>, std::string>
system_install_command(BundleKind kind, const std::filesystem::path& package,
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
