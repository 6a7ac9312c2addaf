/*
 * Exercises the single-instance handover over an abstract Unix socket whose name comes from a
 * per-test key. claim either makes this process primary, which then listens for later launches, or
 * makes it secondary. A secondary connects to the holder, checks the holder's uid, sends its
 * arguments and working directory, and waits for an answer within a timeout. RawHolder is a holder
 * the test controls, used to see exactly what a refused or unanswered client sent.
 */
#include "runtime/single_instance.h"

#include <csignal>
#include <cstring>
#include <future>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using orvex::platform::HandoverOptions;
using orvex::platform::SecondLaunch;
using orvex::platform::SingleInstance;

namespace {

// The pid and a rising counter keep keys apart between test processes and between tests in one
// process.
std::string unique_key() {
    static int n = 0;
    return "/tmp/orvex-single-instance-test-" + std::to_string(::getpid()) + "-" +
           std::to_string(++n);
}

// A listener on the instance name that accepts nothing by itself: the test decides.
struct RawHolder {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    explicit RawHolder(const std::string& name) {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // sun_path[0] stays zero from the value-initialised struct, which makes the name abstract.
        // The length is the header offset plus that zero byte plus the name, with no trailing
        // terminator.
        std::memcpy(addr.sun_path + 1, name.data(), name.size());
        const auto len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), len), 0);
        EXPECT_EQ(::listen(fd, 4), 0);
    }
    ~RawHolder() { ::close(fd); }
    // What the next client sent before closing its side.
    std::string accept_and_read() {
        const int conn = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
        std::string data;
        char buf[512];
        ssize_t n;
        // recv returns 0 once the client closes its side, so the loop collects everything the
        // client sent. It yields an empty string if the client sent nothing.
        while ((n = ::recv(conn, buf, sizeof buf, 0)) > 0)
            data.append(buf, static_cast<std::size_t>(n));
        ::close(conn);
        return data;
    }
};

} // namespace

TEST(SingleInstance, ASecondLaunchReachesTheFirst) {
    const std::string key = unique_key();
    SingleInstance::Role role{};
    // role is an out-parameter. The later tests show it is set to secondary even when claim fails.
    auto first = SingleInstance::claim(key, {}, role);
    ASSERT_TRUE(first);
    ASSERT_EQ(role, SingleInstance::Role::primary);
    std::promise<SecondLaunch> got;
    (*first)->listen([&got](SecondLaunch launch) { got.set_value(std::move(launch)); });

    // The handover value is the argument vector followed by the working directory.
    auto second = SingleInstance::claim(key, {{"--open", "x"}, "/home"}, role);
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ(role, SingleInstance::Role::secondary);
    const SecondLaunch launch = got.get_future().get();
    EXPECT_EQ(launch.args, (std::vector<std::string>{"--open", "x"}));
    EXPECT_EQ(launch.cwd, "/home");
}

TEST(SingleInstance, AHolderOfAnotherUserGetsNothing) {
    const std::string key = unique_key();
    RawHolder holder(orvex::platform::instance_socket_name(key));
    SingleInstance::Role role{};
    HandoverOptions foreign;
    // expected_uid differs from this process's uid, so the holder, which runs as this user, is
    // judged foreign. The error still reports the holder's real uid.
    foreign.expected_uid = ::getuid() + 1; // the holder is not who this launch trusts
    auto claimed = SingleInstance::claim(key, {{"--secret-arg"}, "/home"}, role, foreign);
    ASSERT_FALSE(claimed);
    EXPECT_EQ(role, SingleInstance::Role::secondary);
    EXPECT_NE(claimed.error().find("held by another user (uid " + std::to_string(::getuid())),
              std::string::npos)
        << claimed.error();
    // The client checked the peer before sending, so there is nothing to read once it closes.
    EXPECT_EQ(holder.accept_and_read(), ""); // connected, refused, closed: nothing was sent
}

TEST(SingleInstance, AHolderRunningAsAnotherUserGetsNothing) {
    // Switching the holder to another user needs setuid and setgid, which only root may call here.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the holder as another user";
    // The name holds this user's uid: taken before the holder becomes another user.
    const std::string key = unique_key();
    const std::string name = orvex::platform::instance_socket_name(key);
    int ready[2], got[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(got), 0);
    // ready tells the parent the holder is listening before claim runs. got carries back whatever
    // the holder received, and closing the parent's write ends lets a read see end of file.
    const pid_t holder = ::fork();
    if (holder == 0) { // as "nobody": listen, report what a client sends
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        RawHolder raw(name);
        (void)!::write(ready[1], "x", 1);
        const std::string data = raw.accept_and_read();
        (void)!::write(got[1], data.data(), data.size());
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(got[1]);
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);

    SingleInstance::Role role{};
    auto claimed = SingleInstance::claim(key, {{"--secret-arg"}, "/home"}, role);
    if (claimed) ::kill(holder, SIGKILL); // it would wait for a connection for ever
    ASSERT_FALSE(claimed);
    EXPECT_NE(claimed.error().find("held by another user (uid 65534)"), std::string::npos)
        << claimed.error();
    char buf[64];
    // A read of 0 means the holder exited having written nothing, so no byte of the launch reached
    // it.
    EXPECT_EQ(::read(got[0], buf, sizeof buf), 0); // the holder received nothing
    ::close(ready[0]);
    ::close(got[0]);
    ::waitpid(holder, nullptr, 0);
}

TEST(SingleInstance, AHolderThatNeverAnswersEndsTheSecondLaunch) {
    const std::string key = unique_key();
    // Never accepts: the connection waits in the backlog and no acknowledgement comes.
    RawHolder holder(orvex::platform::instance_socket_name(key));
    SingleInstance::Role role{};
    HandoverOptions quick;
    quick.timeout = 200ms;
    // The error text reports the timeout in milliseconds, so 200ms appears as "200 ms".
    auto claimed = SingleInstance::claim(key, {}, role, quick);
    ASSERT_FALSE(claimed);
    EXPECT_EQ(claimed.error(), "the running instance did not answer within 200 ms");
}
