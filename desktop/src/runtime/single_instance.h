// One running instance per user and data directory. A second launch hands its arguments and
// working directory to the first over an abstract Unix socket and ends; each side checks that
// the other is the same user. A holder of the name that is another user, or that does not
// answer in time, gets nothing and the second launch ends with an error. Works with or without
// a session bus.
#pragma once

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace orvex::platform {

struct SecondLaunch {
    std::vector<std::string> args;
    std::string cwd;
};

struct HandoverOptions {
    // Bounds each step of a handover: connecting, sending, waiting for the acknowledgement.
    std::chrono::milliseconds timeout{2000};
    uid_t expected_uid = static_cast<uid_t>(-1); // -1: this process's user
};

class SingleInstance {
public:
    enum class Role { primary, secondary };
    // Claims the name; as secondary, forwards `launch` to the primary.
    static std::expected<std::unique_ptr<SingleInstance>, std::string>
    claim(const std::string& key, const SecondLaunch& launch, Role& role,
          HandoverOptions options = {});
    // Stops the listener and joins its thread.
    ~SingleInstance();
    // Called on a thread of the listener's own for each verified second launch. Once only.
    void listen(std::function<void(SecondLaunch)> on_second_launch);

private:
    explicit SingleInstance(int fd) : fd_(fd) {}
    int fd_;
    std::thread listener_;
};

// The socket name for a key: stable, and private to this user.
std::string instance_socket_name(const std::string& key);

} // namespace orvex::platform
