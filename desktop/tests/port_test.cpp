/*
 * Checks the preferred-port chooser against real loopback sockets: a Listener borrows a port the
 * system picks, and each test either releases that port first or keeps it held.
 */
#include "core/port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Holds 127.0.0.1:port in LISTEN for the life of the object.
struct Listener {
    int fd = -1;
    std::uint16_t port = 0;
    Listener() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, 1);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~Listener() { ::close(fd); }
};

} // namespace

TEST(PickFreePort, KeepsAFreePreferredPort) {
    std::uint16_t free_port = 0;
    {
        // Closing the probe at the end of the block leaves a port that was just assignable and is
        // now unbound.
        Listener probe;
        free_port = probe.port;
    }
    EXPECT_EQ(orvex::sidecar::pick_free_port(free_port), free_port);
}

TEST(PickFreePort, GivesAnotherPortWhenThePreferredOneIsTaken) {
    Listener taken;
    // While taken is alive its port is in LISTEN, so the chooser must return a different, non-zero
    // port.
    auto port = orvex::sidecar::pick_free_port(taken.port);
    ASSERT_TRUE(port);
    EXPECT_NE(*port, taken.port);
    EXPECT_NE(*port, 0);
}
