/*
 * Keeps one running instance per user and key by binding a listening Unix socket under a name in
 * the abstract namespace. claim tries to bind that name: success makes this process the primary,
 * which later calls listen to start a thread that accepts connections, checks each peer's user,
 * parses a JSON object of args and cwd and passes it to a callback. A bind refused with EADDRINUSE
 * makes the process secondary: it connects to the same name, checks the holder's user, sends the
 * JSON, half-closes, and waits for the primary to close as acknowledgement. Sends and receives on
 * both sides are bounded by socket time-outs.
 */
#include "runtime/single_instance.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <thread>

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "core/logging.h"

namespace orvex::platform {
namespace {

// Upper bound on what receive collects from one connection before it stops appending.
constexpr std::size_t max_message = 64 * 1024;

socklen_t make_address(const std::string& name, sockaddr_un& addr) {
    addr = {};
    addr.sun_family = AF_UNIX;
    // Abstract namespace: leading NUL, freed by the kernel when the holder dies.
    const std::size_t len = std::min(name.size(), sizeof addr.sun_path - 1);
    std::memcpy(addr.sun_path + 1, name.data(), len);
    // Abstract names are matched by exact length, so the length counts the leading NUL and the
    // name bytes but no terminator; bind and connect both get it from here. On Linux, where
    // sun_path starts at offset 2, a 40-byte name gives 2 + 1 + 40 = 43. Names longer than
    // sun_path minus one byte are cut short.
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + len);
}

void set_timeout(int fd, std::chrono::milliseconds timeout) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    // Splits milliseconds into seconds and microseconds, for example 2500 ms becomes 2 s and
    // 500000 µs.
    tv.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv); // connect() and send()
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

// The holder of the name must be this user: another one could read the launch's arguments.
std::expected<void, std::string> check_holder(int fd, uid_t expected) {
    ucred cred{};
    socklen_t len = sizeof cred;
    // SO_PEERCRED gives the credentials of the process that created the connected peer socket,
    // here the listening side.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return std::unexpected(std::string("cannot identify the running instance: ") +
                               std::strerror(errno));
    if (cred.uid != expected)
        return std::unexpected("the single-instance socket is held by another user (uid " +
                               std::to_string(cred.uid) + "); not handing the launch over");
    return {};
}

std::expected<void, std::string> handover(int fd, const std::string& name,
                                          const SecondLaunch& launch,
                                          const HandoverOptions& options) {
    sockaddr_un addr;
    const socklen_t len = make_address(name, addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0)
        return std::unexpected(std::string("cannot reach the running instance: ") +
                               std::strerror(errno));
    // The default of -1 means compare against this process's own user.
    const uid_t expected =
        options.expected_uid == static_cast<uid_t>(-1) ? ::getuid() : options.expected_uid;
    if (auto ours = check_holder(fd, expected); !ours) return ours;
    const std::string message = nlohmann::json{{"args", launch.args}, {"cwd", launch.cwd}}.dump();
    // MSG_NOSIGNAL turns a peer that has gone away into an error return instead of a SIGPIPE; a
    // partial send is treated as failure.
    if (::send(fd, message.data(), message.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(message.size()))
        return std::unexpected("cannot hand the launch to the running instance");
    ::shutdown(fd, SHUT_WR);
    // The primary never writes a byte, so recv returning 0 (orderly close) is the success case;
    // only an error or the receive time-out gives a negative result.
    char ack;
    // The primary closes once it has read the launch; a time-out means it never read it.
    if (::recv(fd, &ack, 1, 0) < 0)
        return std::unexpected("the running instance did not answer within " +
                               std::to_string(options.timeout.count()) + " ms");
    return {};
}

std::expected<void, std::string> forward(const std::string& name, const SecondLaunch& launch,
                                         const HandoverOptions& options) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::unexpected(std::strerror(errno));
    set_timeout(fd, options.timeout);
    // The descriptor is closed on every path, whatever handover returned.
    auto sent = handover(fd, name, launch, options);
    ::close(fd);
    return sent;
}

std::optional<SecondLaunch> receive(int conn) {
    ucred cred{};
    socklen_t len = sizeof cred;
    // The listener always compares against its own user, whatever expected_uid the secondary used.
    if (::getsockopt(conn, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != ::getuid()) {
        log::get(log::platform).warn("single instance: refused a launch from another user");
        return std::nullopt;
    }
    std::string data;
    char buf[4096];
    ssize_t n;
    // Collects until the peer half-closes, the receive time-out fires, or at least max_message
    // bytes are held.
    while ((n = ::recv(conn, buf, sizeof buf, 0)) > 0 && data.size() < max_message)
        data.append(buf, static_cast<std::size_t>(n));
    // Non-throwing parse: malformed input yields a discarded value, so a bad message is dropped
    // instead of ending the listener thread.
    auto json = nlohmann::json::parse(data, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    SecondLaunch launch;
    // Missing or mistyped fields leave their defaults, and non-string entries in args are skipped.
    if (auto it = json.find("args"); it != json.end() && it->is_array())
        for (const auto& a : *it)
            if (a.is_string()) launch.args.push_back(a.get<std::string>());
    if (auto it = json.find("cwd"); it != json.end() && it->is_string())
        launch.cwd = it->get<std::string>();
    return launch;
}

} // namespace

std::string instance_socket_name(const std::string& key) {
    std::uint64_t h = 14695981039346656037ull; // FNV-1a: the same name from every build
    for (unsigned char c : key)
        h = (h ^ c) * 1099511628211ull;
    // The user id in the name keeps users apart, and the hash of the key keeps different keys for
    // one user apart.
    return "kestravane-orvex-desktop-" + std::to_string(::getuid()) + "-" + std::to_string(h);
}

std::expected<std::unique_ptr<SingleInstance>, std::string>
SingleInstance::claim(const std::string& key, const SecondLaunch& launch, Role& role,
                      HandoverOptions options) {
    const std::string name = instance_socket_name(key);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::unexpected(std::strerror(errno));
    sockaddr_un addr;
    const socklen_t len = make_address(name, addr);
    // A failed bind or listen both fall through; only EADDRINUSE means another process already
    // holds the name.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0 && ::listen(fd, 8) == 0) {
        role = Role::primary;
        return std::unique_ptr<SingleInstance>(new SingleInstance(fd));
    }
    const int e = errno;
    ::close(fd);
    if (e != EADDRINUSE)
        return std::unexpected(std::string("single instance: ") + std::strerror(e));
    // role is set before the handover so the caller knows it is secondary even when forwarding
    // fails.
    role = Role::secondary;
    if (auto sent = forward(name, launch, options); !sent) return std::unexpected(sent.error());
    // A secondary that handed its launch over gets success with no object, and is expected to end.
    return nullptr;
}

SingleInstance::~SingleInstance() {
    if (listener_.joinable()) {
        ::shutdown(fd_, SHUT_RDWR); // the pending accept() returns with EINVAL
        listener_.join();
    }
    if (fd_ >= 0) ::close(fd_);
}

void SingleInstance::listen(std::function<void(SecondLaunch)> on_second_launch) {
    // The thread captures the descriptor by value, not this, and the destructor joins it before
    // closing that descriptor.
    listener_ = std::thread([fd = fd_, cb = std::move(on_second_launch)] {
        for (;;) {
            const int conn = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (conn < 0) {
                // Interrupted or aborted accepts are retried; any other error, including the one
                // the destructor's shutdown causes, ends the thread.
                if (errno == EINTR || errno == ECONNABORTED) continue;
                return;
            }
            set_timeout(conn, HandoverOptions{}.timeout); // a silent client cannot stall us
            auto launch = receive(conn);
            ::close(conn);
            // The callback runs on this listener thread, after the connection is closed, so the
            // secondary's wait ends as soon as its message has been read.
            if (launch) cb(std::move(*launch));
        }
    });
}

} // namespace orvex::platform
