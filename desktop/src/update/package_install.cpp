/*
 * Installs a downloaded update package. An AppImage goes to install_appimage. A deb or rpm is
 * checked by its leading bytes, written into a fresh temporary directory and installed with dpkg
 * -i or rpm -U, run directly as root or else behind pkexec or sudo. current_elevation gathers the
 * facts that pick the prefix, system_install_command builds the argument list, and run_and_wait
 * spawns it and waits for it. The temporary directory is removed whether or not the install
 * succeeds.
 */
#include "update/installer.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "core/text.h"

extern char** environ;

namespace orvex::update {
namespace fs = std::filesystem;

namespace {

// Whether `program` passes an X_OK access check in some PATH directory, using a fixed list when
// PATH is unset; for PATH "/opt/bin:/usr/bin" it tests /opt/bin/pkexec, then /usr/bin/pkexec.
bool on_path(std::string_view program) {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!dirs.empty()) {
        const auto colon = dirs.find(':');
        const fs::path candidate = fs::path(dirs.substr(0, colon)) / program;
        if (::access(candidate.c_str(), X_OK) == 0) return true;
        // Needed on the last directory: there remove_prefix(npos + 1) is remove_prefix(0) and
        // would loop forever.
        if (colon == std::string_view::npos) break;
        dirs.remove_prefix(colon + 1);
    }
    return false;
}

std::string_view bytes_view(std::span<const unsigned char> b) {
    return {reinterpret_cast<const char*>(b.data()), b.size()};
}

std::expected<void, std::string> check_format(BundleKind kind,
                                              std::span<const unsigned char> package) {
    const std::string_view bytes = bytes_view(package);
    // The 8-byte ar header must be followed at byte 8 by the first member's name. Input shorter
    // than 8 bytes fails starts_with first, so substr never starts past the end.
    if (kind == BundleKind::deb &&
        !(bytes.starts_with("!<arch>\n") && bytes.substr(8, 13) == "debian-binary"))
        return std::unexpected("the update package is not a Debian package");
    if (kind == BundleKind::rpm && !bytes.starts_with("\xED\xAB\xEE\xDB"))
        return std::unexpected("the update package is not an RPM package");
    return {};
}

// Runs the command and waits for it; its output goes where ours goes.
std::expected<void, std::string> run_and_wait(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp searches PATH for args[0] and reports failure through its return value, hence
    // strerror(rc).
    if (const int rc = ::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
        rc != 0)
        return std::unexpected(fmt::format("cannot start `{}`: {}", argv[0], std::strerror(rc)));
    int status = 0;
    // Retried on EINTR so a signal caught during the wait is not taken for a failed install.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return std::unexpected(
                fmt::format("cannot wait for `{}`: {}", argv[0], std::strerror(errno)));
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
    const std::string how = WIFEXITED(status)
                                ? fmt::format("exited with status {}", WEXITSTATUS(status))
                                : fmt::format("was stopped by signal {}", WTERMSIG(status));
    return std::unexpected(fmt::format("`{}` {}", fmt::join(argv, " "), how));
}

} // namespace

BundleKind parse_bundle_kind(std::string_view name) {
    if (name == "appimage") return BundleKind::appimage;
    if (name == "deb") return BundleKind::deb;
    if (name == "rpm") return BundleKind::rpm;
    return BundleKind::unknown;
}

Elevation current_elevation() {
    // Gathered at install time: effective uid 0, pkexec on PATH, and standard input being a
    // terminal for sudo to prompt on.
    return {::geteuid() == 0, on_path("pkexec"), ::isatty(STDIN_FILENO) == 1};
}

std::expected<std::vector<std::string>, std::string>
system_install_command(BundleKind kind, const fs::path& package, const Elevation& elevation) {
    std::vector<std::string> command;
    if (kind == BundleKind::deb)
        command = {"dpkg", "-i", package.string()};
    else if (kind == BundleKind::rpm)
        command = {"rpm", "-U", package.string()};
    else
        return std::unexpected("only deb and rpm packages are installed by a package manager");
    // Root runs the command directly. Otherwise pkexec wins over sudo, which is used only when a
    // terminal can take the password; a non-root deb with pkexec gives {"pkexec", "dpkg", "-i",
    // path}.
    if (elevation.is_root) return command;
    if (elevation.has_pkexec)
        command.insert(command.begin(), "pkexec");
    else if (elevation.has_terminal)
        command.insert(command.begin(), "sudo");
    else
        return std::unexpected("cannot ask for the administrator password: pkexec is not "
                               "installed and sudo needs a terminal");
    return command;
}

std::expected<void, std::string> install_system_package(BundleKind kind,
                                                        std::span<const unsigned char> package,
                                                        const Elevation& elevation) {
    if (auto ok = check_format(kind, package); !ok) return ok;
    std::string pattern = (fs::temp_directory_path() / "orvex-update-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, so it gets the string's own buffer, which then names
    // the created directory.
    if (::mkdtemp(pattern.data()) == nullptr)
        return std::unexpected(
            fmt::format("cannot create a temporary directory: {}", std::strerror(errno)));
    const fs::path dir = pattern;
    const fs::path file = dir / (kind == BundleKind::deb ? "update.deb" : "update.rpm");
    std::expected<void, std::string> result;
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(package.data()),
                  static_cast<std::streamsize>(package.size()));
        out.close();
        if (!out) result = std::unexpected(fmt::format("cannot write {}", orvex::quoted(file)));
    }
    std::error_code ec;
    if (result) {
        auto command = system_install_command(kind, file, elevation);
        result = command ? run_and_wait(*command) : std::unexpected(command.error());
    }
    // Reached on every path after mkdtemp; the error_code overload keeps a failed cleanup from
    // throwing or replacing the result.
    fs::remove_all(dir, ec);
    return result;
}

std::expected<void, std::string> install_package(BundleKind kind, const fs::path& appimage,
                                                 std::span<const unsigned char> package,
                                                 const Elevation& elevation) {
    switch (kind) {
    case BundleKind::appimage:
        if (appimage.empty())
            return std::unexpected("the running AppImage is not known (APPIMAGE is not set)");
        return install_appimage(appimage, package);
    case BundleKind::deb:
    case BundleKind::rpm:
        return install_system_package(kind, package, elevation);
    case BundleKind::unknown:
        break;
    }
    return std::unexpected(
        "this copy was not installed from a package that can be updated (unknown bundle kind)");
}

} // namespace orvex::update
