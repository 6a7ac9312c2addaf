#include "runtime/single_instance.h"

#include <cstring>
#include <future>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using orvex::platform::HandoverOptions;
using orvex::platform::SecondLaunch;
using orvex::platform::SingleInstance;

namespace {

std::string unique_key() {
    static int n = 0;
    return "/tmp/orvex-single-instance-test-" + std::to_string(::getpid()) + "-" +
           std::to_string(++n);
}

// A listener on the instance name that accepts nothing by itself: the test decides.
struct RawHolder {
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    explicit RawHolder(const std::string& key) {
        const std::string name = orvex::platform::instance_socket_name(key);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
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
    auto first = SingleInstance::claim(key, {}, role);
    ASSERT_TRUE(first);
    ASSERT_EQ(role, SingleInstance::Role::primary);
    std::promise<SecondLaunch> got;
    (*first)->listen([&got](SecondLaunch launch) { got.set_value(std::move(launch)); });

    auto second = SingleInstance::claim(key, {{"--open", "x"}, "/home"}, role);
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ(role, SingleInstance::Role::secondary);
    const SecondLaunch launch = got.get_future().get();
    EXPECT_EQ(launch.args, (std::vector<std::string>{"--open", "x"}));
    EXPECT_EQ(launch.cwd, "/home");
}

TEST(SingleInstance, AHolderOfAnotherUserGetsNothing) {
    const std::string key = unique_key();
    RawHolder holder(key);
    SingleInstance::Role role{};
    HandoverOptions foreign;
    foreign.expected_uid = ::getuid() + 1; // the holder is not who this launch trusts
    auto claimed = SingleInstance::claim(key, {{"--secret-arg"}, "/home"}, role, foreign);
    ASSERT_FALSE(claimed);
    EXPECT_EQ(role, SingleInstance::Role::secondary);
    EXPECT_NE(claimed.error().find("held by another user (uid " + std::to_string(::getuid())),
              std::string::npos)
        << claimed.error();
    EXPECT_EQ(holder.accept_and_read(), ""); // connected, refused, closed: nothing was sent
}

TEST(SingleInstance, AHolderThatNeverAnswersEndsTheSecondLaunch) {
    const std::string key = unique_key();
    RawHolder holder(key); // never accepts: connect lands in the backlog, no acknowledgement
    SingleInstance::Role role{};
    HandoverOptions quick;
    quick.timeout = 200ms;
    auto claimed = SingleInstance::claim(key, {}, role, quick);
    ASSERT_FALSE(claimed);
    EXPECT_EQ(claimed.error(), "the running instance did not answer within 200 ms");
}
