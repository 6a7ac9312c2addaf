// The server's owner check per accepted connection with many other sockets open: connections
// accepted and looked up per second through sock_diag and through the /proc scan, in alternating
// rounds of the same run. Usage: bench_peer [OTHER_CONNECTIONS] [SECONDS]. Prints
// "sockets N", "sock_diag RATE" and "proc_scan RATE" (connections per second).
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "auth/peer.h"

namespace {

using Clock = std::chrono::steady_clock;
using orvex::auth::PeerLookup;

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

std::uint16_t port_of(int fd, bool peer) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    auto* any = reinterpret_cast<sockaddr*>(&a);
    if ((peer ? ::getpeername(fd, any, &len) : ::getsockname(fd, any, &len)) != 0) return 0;
    return ntohs(a.sin_port);
}

int listen_loopback() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    auto a = loopback(0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(fd, 4096) != 0) {
        std::perror("listen");
        std::exit(1);
    }
    return fd;
}

int connect_to(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    auto a = loopback(port);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        std::perror("connect");
        std::exit(1);
    }
    return fd;
}

// Reset instead of TIME_WAIT, so the tables do not grow with every measured connection.
void close_now(int fd) {
    const linger l{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    ::close(fd);
}

// Connect, accept, look the client up: as the server does per connection. Answers the count.
long round_of(int listener, PeerLookup how, Clock::duration length) {
    const auto port = port_of(listener, false);
    const auto end = Clock::now() + length;
    long done = 0;
    for (; Clock::now() < end; ++done) {
        const int client = connect_to(port);
        const int served = ::accept(listener, nullptr, nullptr);
        const orvex::auth::SocketEnd local{"127.0.0.1", port};
        const orvex::auth::SocketEnd remote{"127.0.0.1", port_of(served, true)};
        const auto uid = how == PeerLookup::sock_diag
                             ? orvex::auth::peer_uid_by_diag(local, remote).value_or(std::nullopt)
                             : orvex::auth::peer_uid_by_scan(local, remote);
        if (uid != ::geteuid()) {
            std::fprintf(stderr, "lookup did not find our own connection\n");
            std::exit(1);
        }
        close_now(client);
        close_now(served);
    }
    return done;
}

} // namespace

int main(int argc, char** argv) {
    const long others = argc > 1 ? std::atol(argv[1]) : 3000;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 4.0;
    rlimit lim{};
    ::getrlimit(RLIMIT_NOFILE, &lim);
    lim.rlim_cur = lim.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &lim);
    if (lim.rlim_cur < static_cast<rlim_t>(2 * others + 64)) {
        std::fprintf(stderr, "descriptor limit %lu is below %ld\n",
                     static_cast<unsigned long>(lim.rlim_cur), 2 * others + 64);
        return 1;
    }
    // The crowd: established loopback connections, two sockets (two table rows) each.
    const int crowd = listen_loopback();
    std::vector<int> held;
    for (long i = 0; i < others; ++i) {
        held.push_back(connect_to(port_of(crowd, false)));
        held.push_back(::accept(crowd, nullptr, nullptr));
    }
    const int listener = listen_loopback();
    constexpr int kRounds = 4; // alternated, so a change of load hits both methods alike
    const auto length = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(seconds / (2 * kRounds)));
    long diag = 0, scan = 0;
    for (int r = 0; r < kRounds; ++r) {
        diag += round_of(listener, PeerLookup::sock_diag, length);
        scan += round_of(listener, PeerLookup::proc_scan, length);
    }
    const double half = seconds / 2;
    std::printf("sockets %zu\nsock_diag %.1f\nproc_scan %.1f\n", held.size(),
                static_cast<double>(diag) / half, static_cast<double>(scan) / half);
    for (int fd : held)
        close_now(fd);
    return 0;
}
