#include "core/port_owner.h"

#include <csignal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using orvex::procfs::port_holder;
using orvex::procfs::PortHolder;

namespace {

// A socket listening on 127.0.0.1 at a port the system picks.
struct Listener {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    std::uint16_t port = 0;
    Listener() {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(::listen(fd, 1), 0);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~Listener() { ::close(fd); }
};

// A forked process that sleeps until killed, optionally holding a listener of its own (the
// parent's copy is closed) and a grandchild that holds it instead.
struct Forked {
    pid_t pid = -1;
    std::uint16_t port = 0;
    explicit Forked(bool listen, bool in_grandchild = false) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        Listener* held = listen ? new Listener() : nullptr;
        port = held ? held->port : 0;
        pid = ::fork();
        if (pid == 0) {
            if (in_grandchild && ::fork() != 0) {
                if (held) ::close(held->fd); // the middle process holds nothing
                (void)!::write(ready[1], "x", 1);
                ::pause();
            }
            if (!in_grandchild) (void)!::write(ready[1], "x", 1);
            ::pause();
            ::_exit(0);
        }
        if (held) {
            ::close(held->fd);
            held->fd = -1;
            delete held;
        }
        char c;
        (void)!::read(ready[0], &c, 1);
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~Forked() {
        for (pid_t p : orvex::procfs::process_tree(pid))
            if (p != pid) ::kill(p, SIGKILL);
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
};

} // namespace

TEST(PortOwner, TheListenerOfTheProcessOrADescendantIsOurs) {
    Listener mine;
    EXPECT_EQ(port_holder(::getpid(), mine.port), PortHolder::ours);

    Forked child(/*listen=*/true);
    EXPECT_EQ(port_holder(::getpid(), child.port), PortHolder::ours); // our child holds it
    EXPECT_EQ(port_holder(child.pid, child.port), PortHolder::ours);

    Forked grandchild(/*listen=*/true, /*in_grandchild=*/true);
    EXPECT_EQ(port_holder(grandchild.pid, grandchild.port), PortHolder::ours);
}

TEST(PortOwner, AListenerOutsideTheTreeIsForeign) {
    Forked other(/*listen=*/false); // first: a fork would inherit the listener
    Listener mine;
    EXPECT_EQ(port_holder(other.pid, mine.port), PortHolder::foreign);
    // A process that is gone owns nothing.
    EXPECT_EQ(port_holder(0x3fffffff, mine.port), PortHolder::foreign);
}

TEST(PortOwner, NobodyWhenNothingListens) {
    std::uint16_t port = 0;
    {
        Listener closed;
        port = closed.port;
    }
    EXPECT_EQ(port_holder(::getpid(), port), PortHolder::nobody);
}
