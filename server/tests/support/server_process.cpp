/*
 * Starts the server binary as a child process and talks to it over pipes. spawn forks, points the
 * child's stdout and stderr at the given descriptors, optionally changes its working directory and
 * descriptor limit, then execs the path from server_binary. run_to_exit polls waitpid until exit
 * or timeout and reads stderr afterwards. ServerProcess launches a headless instance on port 0,
 * reads the port from its first stdout line through read_available, and reaps it in kill_hard,
 * which the destructor also calls before removing a directory the object created.
 */
#include "support/server_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace orvex::test {
namespace fs = std::filesystem;
namespace {

// argv is built before fork so the child only calls dup2, chdir, setrlimit and execv; its pointers
// come from bin and copy, which live in the frame the child inherits. A failed setup step or exec
// ends the child with status 127. A negative descriptor leaves the inherited stream as is, and
// open_files 0 keeps the inherited limit.
pid_t spawn(const std::vector<std::string>& args, int out_fd, int err_fd, const fs::path& cwd,
            unsigned long open_files = 0) {
    std::vector<char*> argv;
    std::string bin = server_binary().string();
    argv.push_back(bin.data());
    // execv takes mutable char pointers, so the const arguments are copied to get writable data().
    std::vector<std::string> copy = args;
    for (auto& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        if (out_fd >= 0) dup2(out_fd, STDOUT_FILENO);
        if (err_fd >= 0) dup2(err_fd, STDERR_FILENO);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
        if (open_files > 0) {
            const rlimit lim{open_files, open_files};
            if (setrlimit(RLIMIT_NOFILE, &lim) != 0) _exit(127);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Gathers output until the deadline passes, poll times out, the pipe closes or errors, or the text
// holds a newline and begins with "listening". The time left is recomputed on each pass, so
// timeout bounds the whole call rather than each read. A child that exits early closes the pipe,
// and its output comes back at once.
std::string read_available(int fd, std::chrono::milliseconds timeout) {
    std::string out;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    char buf[4096];
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
        auto n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
        if (out.find('\n') != std::string::npos && out.starts_with("listening")) break;
    }
    return out;
}

} // namespace

fs::path server_binary() {
    // The environment wins; the build tree this was compiled in is the fallback.
    const char* build = std::getenv("ORVEX_BUILD_DIR");
    if (!build) build = ORVEX_TEST_BUILD_DIR;
    return fs::path(build) / "bin" / "binaries" / "kestravane-orvex-native";
}

fs::path source_dir() {
    const char* src = std::getenv("ORVEX_SOURCE_DIR");
    if (!src) src = ORVEX_TEST_SOURCE_DIR;
    return src;
}

fs::path make_temp_dir(const std::string& prefix) {
    std::string tmpl = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    return tmpl;
}

ExitResult run_to_exit(const std::vector<std::string>& args, std::chrono::milliseconds timeout) {
    int err[2];
    if (pipe(err) != 0) throw std::runtime_error("pipe failed");
    pid_t pid = spawn(args, -1, err[1], {});
    close(err[1]);
    ExitResult result;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            close(err[0]);
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    char buf[4096];
    ssize_t n = 0;
    while ((n = read(err[0], buf, sizeof buf)) > 0)
        result.stderr_text.append(buf, static_cast<std::size_t>(n));
    close(err[0]);
    // A child killed by a signal reports -1, the same value as a timeout.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

ServerProcess::ServerProcess(std::vector<std::string> extra_args, fs::path data_dir, Launch launch)
    : data_dir_(std::move(data_dir)) {
    if (data_dir_.empty()) {
        data_dir_ = make_temp_dir("orvex-native-test");
        owns_dir_ = true;
    }
    std::vector<std::string> args{"--headless", "--no-plugins", "--port",
                                  "0",          "--data-dir",   data_dir_.string()};
    args.insert(args.end(), extra_args.begin(), extra_args.end());
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe failed");
    int err_fd = -1;
    if (!launch.stderr_file.empty()) {
        err_fd = open(launch.stderr_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (err_fd < 0) throw std::runtime_error("cannot open " + launch.stderr_file.string());
    }
    pid_ = spawn(args, out[1], err_fd, data_dir_, launch.open_files);
    close(out[1]);
    if (err_fd >= 0) close(err_fd);
    stdout_fd_ = out[0];
    auto line = read_available(stdout_fd_, std::chrono::seconds(15));
    auto colon = line.rfind(':');
    if (!line.starts_with("listening on 127.0.0.1:") || colon == std::string::npos) {
        kill_hard();
        throw std::runtime_error("server did not start: '" + line + "'");
    }
    port_ = static_cast<std::uint16_t>(std::stoi(line.substr(colon + 1)));
}

void ServerProcess::kill_hard() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    if (stdout_fd_ >= 0) {
        close(stdout_fd_);
        stdout_fd_ = -1;
    }
}

ServerProcess::~ServerProcess() {
    kill_hard();
    if (owns_dir_) {
        std::error_code ec;
        fs::remove_all(data_dir_, ec);
    }
}

std::string ServerProcess::database_bytes() const {
    std::string all;
    // A file that does not exist opens as a failed stream and adds nothing, so without a
    // write-ahead log only the main file's bytes come back.
    for (const char* name : {"orvex.db", "orvex.db-wal"}) {
        std::ifstream in(data_dir_ / name, std::ios::binary);
        all.append(std::istreambuf_iterator<char>(in), {});
    }
    return all;
}

} // namespace orvex::test
