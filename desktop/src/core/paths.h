// Where the shell keeps its data and finds its resources.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace orvex {

inline constexpr const char* app_identifier = "com.kestravane.orvex.desktop";

// What the data-directory rules look at; read from the process by current_data_dir_inputs().
struct DataDirInputs {
    std::optional<std::string> xdg_data_home;
    std::optional<std::string> home; // $HOME, else the password database
    std::optional<std::filesystem::path> cwd;
};

DataDirInputs current_data_dir_inputs();

// The user's XDG data home ($XDG_DATA_HOME when absolute, else ~/.local/share), if any.
std::optional<std::filesystem::path> xdg_data_home(const DataDirInputs& in);

// <data home>/com.kestravane.orvex.desktop, else <cwd>/orvex-data, else "orvex-data".
std::filesystem::path orvex_data_dir(const DataDirInputs& in);
std::filesystem::path orvex_data_dir();

// Where the error page tells the user to look: <data home>/Orvex Desktop/logs.
std::optional<std::filesystem::path> log_dir(const DataDirInputs& in);

// The directory of the executable, except under a system prefix (/usr/bin, /usr/local/bin),
// where resources live in <prefix>/lib/kestravane-orvex-desktop.
std::filesystem::path resource_dir_for_exe(const std::filesystem::path& exe);
std::expected<std::filesystem::path, std::string> resource_dir();

} // namespace orvex
