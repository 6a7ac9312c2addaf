/*
 * Helpers shared by the update tests: a temporary directory removed on destruction, whole-file
 * reads and writes, and a process runner that captures output. It also wraps the real minisign and
 * dpkg-deb tools to make keys, signatures and deb packages, throwing with the tool's output when
 * one fails.
 */
#include "test_support.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace orvex::update::testing {

TempDir::TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "orvex-update-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the buffer itself, which then becomes the path.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(path_, ec);
}

std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::filesystem::path& file, std::string_view content) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

RunResult run(const std::vector<std::string>& argv) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child gets /dev/null as stdin and the pipe's write end as both stdout and stderr, and
    // its copy of the read end is closed.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp searches PATH for args[0], which is what lets a script placed first on PATH
    // stand in for a tool.
    const int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    RunResult result;
    std::array<char, 4096> buf{};
    // The parent's write end is already closed, so read returns 0 once every child-side copy is
    // closed. Reading to the end before waitpid keeps a child with much output from blocking on a
    // full pipe.
    ssize_t n = 0;
    while ((n = ::read(fds[0], buf.data(), buf.size())) > 0)
        result.output.append(buf.data(), static_cast<std::size_t>(n));
    ::close(fds[0]);
    // A failed spawn leaves no child to wait for, and exit_code keeps its default.
    if (rc != 0) return result;
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace orvex::update::testing

#include "update/minisign.h"

namespace orvex::update::testing {

TestKey generate_key(const std::filesystem::path& dir, const std::string& name) {
    TestKey key{dir / (name + ".pub"), dir / (name + ".key"), {}};
    const auto r = run(
        {"minisign", "-G", "-W", "-p", key.public_file.string(), "-s", key.secret_file.string()});
    if (r.exit_code != 0) throw std::runtime_error("minisign -G failed: " + r.output);
    // The whole two-line public key file is encoded, the form verify_package takes.
    key.public_base64 = base64_encode(read_file(key.public_file));
    return key;
}

std::string sign_file(const std::filesystem::path& file, const TestKey& key, bool legacy,
                      const std::string& trusted_comment) {
    const std::string sig_file = file.string() + ".minisig";
    std::vector<std::string> argv{"minisign", "-S",           "-s", key.secret_file.string(),
                                  "-m",       file.string(),  "-x", sig_file,
                                  "-t",       trusted_comment};
    // -l goes right after -S, giving "minisign -S -l -s ...", for a legacy signature.
    if (legacy) argv.insert(argv.begin() + 2, "-l");
    const auto r = run(argv);
    if (r.exit_code != 0) throw std::runtime_error("minisign -S failed: " + r.output);
    return read_file(sig_file);
}

} // namespace orvex::update::testing

namespace orvex::update::testing {

std::filesystem::path build_deb(const std::filesystem::path& dir, const std::string& version,
                                const std::string& compression) {
    const auto tree = dir / ("deb-tree-" + version + "-" + compression);
    std::filesystem::create_directories(tree / "DEBIAN");
    std::filesystem::create_directories(tree / "usr" / "bin");
    write_file(tree / "DEBIAN" / "control",
               "Package: kestravane-orvex-desktop\nVersion: " + version +
                   "\nArchitecture: all\nMaintainer: Orvex <orvex@example.invalid>\n"
                   "Description: update test package\n");
    write_file(tree / "usr" / "bin" / "orvex-update-test", "#!/bin/sh\n");
    const auto deb = dir / ("kestravane-orvex-desktop_" + version + "_" + compression + ".deb");
    // -Z selects the compression for the package members.
    const auto r = run({"dpkg-deb", "--root-owner-group", "-Z" + compression, "--build",
                        tree.string(), deb.string()});
    if (r.exit_code != 0) throw std::runtime_error("dpkg-deb --build failed: " + r.output);
    return deb;
}

} // namespace orvex::update::testing
