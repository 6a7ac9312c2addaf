#pragma once
// Starts the real server binary on a free port with a temporary data directory and stops it by
// process id, also when a test fails.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace orvex::test {

std::filesystem::path server_binary();
std::filesystem::path source_dir();
std::filesystem::path make_temp_dir(const std::string& prefix);

struct ExitResult {
    int status = -1; // exit status, or -1 when it did not exit in time
    std::string stderr_text;
};

// Runs the binary with args and waits for it to exit (for command-line checks).
ExitResult run_to_exit(const std::vector<std::string>& args,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10));

// How the child is started beyond its arguments.
struct Launch {
    unsigned long open_files = 0;      // when set, the soft and hard RLIMIT_NOFILE of the child
    std::filesystem::path stderr_file; // when set, the server's log goes here
};

class ServerProcess {
public:
    // data_dir empty: a fresh temporary directory owned (and removed) by this object.
    explicit ServerProcess(std::vector<std::string> extra_args = {},
                           std::filesystem::path data_dir = {}, Launch launch = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    std::uint16_t port() const { return port_; }
    const std::filesystem::path& data_dir() const { return data_dir_; }
    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // Every byte the server has written to its database files, to prove a secret never landed.
    std::string database_bytes() const;
    void kill_hard(); // SIGKILL and reap

private:
    pid_t pid_ = -1;
    int stdout_fd_ = -1;
    std::uint16_t port_ = 0;
    std::filesystem::path data_dir_;
    bool owns_dir_ = false;
};

} // namespace orvex::test
