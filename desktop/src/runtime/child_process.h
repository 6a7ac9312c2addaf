// Child processes: started with piped standard streams, their output drained on a thread of
// their own, killed with SIGKILL. A child dies with the shell, however the shell ends.
#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace orvex::platform {

struct ChildSpec {
    std::filesystem::path program;
    std::vector<std::string> args;
    std::filesystem::path working_dir;
};

// Receives what the child writes, in chunks, from the drain thread.
using OutputSink = std::function<void(std::string_view chunk, bool from_stderr)>;

class Child {
public:
    ~Child();
    pid_t pid() const { return pid_; }
    // SIGKILL, unless the process has already been reaped. Does not wait.
    std::expected<void, std::string> kill();
    // The exit status once the process has ended and been reaped (waits up to `timeout`).
    std::optional<int> wait_exit(std::chrono::milliseconds timeout);
    // A descriptor that turns readable when the process ends (pidfd_open), owned by the child;
    // -1 where the kernel has none, and then ended() asks the reaper instead.
    int pidfd() const { return pidfd_; }
    // Whether the process has ended, without waiting.
    bool ended() const;

    struct State;
    Child(pid_t pid, int stdin_fd, int pidfd, std::shared_ptr<State> state);

private:
    pid_t pid_;
    int stdin_fd_;
    int pidfd_;
    std::shared_ptr<State> state_;
};

std::expected<std::shared_ptr<Child>, std::string> spawn_child(const ChildSpec& spec,
                                                               OutputSink sink = {});

} // namespace orvex::platform
