/*
 * Chooses the server's loopback TCP port by test-binding 127.0.0.1. The preferred port is tried
 * first, then one the kernel assigns; each probe closes its socket, so the port is free again for
 * the server to bind.
 */
#include "core/port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvex::sidecar {
namespace {

// Opens a listening socket on 127.0.0.1:port and returns the port it got, closing it again.
std::optional<std::uint16_t> try_listen(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::nullopt;
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::optional<std::uint16_t> result;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(fd, 1) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
        // For port 0 this reads back the number the kernel chose at bind, not the 0 passed in.
        result = ntohs(addr.sin_port);
    }
    ::close(fd);
    return result;
}

} // namespace

std::optional<std::uint16_t> pick_free_port(std::uint16_t preferred) {
    // A preferred port of 0 means none; an empty result means even a kernel-assigned port could
    // not be bound.
    if (preferred != 0 && try_listen(preferred)) return preferred;
    return try_listen(0);
}

} // namespace orvex::sidecar
