// One running instance per user and data directory. A second launch hands its arguments and
// working directory to the first over an abstract Unix socket and ends; the first checks that
// the peer is the same user. Works with or without a session bus.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace orvex::platform {

struct SecondLaunch {
    std::vector<std::string> args;
    std::string cwd;
};

class SingleInstance {
public:
    enum class Role { primary, secondary };
    // Claims the name; as secondary, forwards `launch` to the primary.
    static std::expected<std::unique_ptr<SingleInstance>, std::string>
    claim(const std::string& key, const SecondLaunch& launch, Role& role);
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
