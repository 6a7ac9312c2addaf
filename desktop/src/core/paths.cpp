/*
 * Works out where the app keeps its data and logs and where its bundled resources lie.
 * current_data_dir_inputs reads the environment, the password database and the working directory
 * once into a DataDirInputs. xdg_data_home, orvex_data_dir and log_dir then apply their rules to
 * that value alone, so the same inputs always give the same paths. resource_dir finds the running
 * executable through /proc and maps it to a resource directory.
 */
#include "core/paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace orvex {
namespace fs = std::filesystem;

namespace {

std::optional<std::string> env(const char* name) {
    const char* v = std::getenv(name);
    if (v == nullptr) return std::nullopt;
    return std::string(v);
}

std::optional<std::string> passwd_home() {
    // If the entry does not fit this buffer, getpwuid_r fails and the function gives none.
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &result) != 0 || result == nullptr)
        return std::nullopt;
    if (pw.pw_dir == nullptr || *pw.pw_dir == '\0') return std::nullopt;
    return std::string(pw.pw_dir);
}

} // namespace

DataDirInputs current_data_dir_inputs() {
    DataDirInputs in;
    in.xdg_data_home = env("XDG_DATA_HOME");
    in.home = env("HOME");
    // An empty $HOME counts as unset, so the password database is asked instead.
    if (!in.home || in.home->empty()) in.home = passwd_home();
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    if (!ec) in.cwd = cwd;
    return in;
}

std::optional<fs::path> xdg_data_home(const DataDirInputs& in) {
    // A relative $XDG_DATA_HOME is ignored as if unset. For example, with XDG_DATA_HOME=data and
    // HOME=/home/u, the result is /home/u/.local/share.
    if (in.xdg_data_home && fs::path(*in.xdg_data_home).is_absolute())
        return fs::path(*in.xdg_data_home);
    if (in.home && !in.home->empty()) return fs::path(*in.home) / ".local" / "share";
    return std::nullopt;
}

fs::path orvex_data_dir(const DataDirInputs& in) {
    if (auto base = xdg_data_home(in)) return *base / app_identifier;
    if (in.cwd) return *in.cwd / "orvex-data";
    return "orvex-data";
}

fs::path orvex_data_dir() {
    return orvex_data_dir(current_data_dir_inputs());
}

std::optional<fs::path> log_dir(const DataDirInputs& in) {
    if (auto base = xdg_data_home(in)) return *base / "Orvex Desktop" / "logs";
    return std::nullopt;
}

fs::path resource_dir_for_exe(const fs::path& exe) {
    const fs::path dir = exe.parent_path();
    for (const char* prefix : {"/usr", "/usr/local"}) {
        if (dir == fs::path(prefix) / "bin")
            return fs::path(prefix) / "lib" / "kestravane-orvex-desktop";
    }
    return dir;
}

std::expected<fs::path, std::string> resource_dir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return std::unexpected("cannot read /proc/self/exe: " + ec.message());
    return resource_dir_for_exe(exe);
}

} // namespace orvex
