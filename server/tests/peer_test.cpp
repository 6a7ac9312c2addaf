// The owner of a loopback client socket: the sock_diag request and answer, and both lookups
// against real connections.
#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "auth/peer.h"

namespace orvex::auth {
namespace {

template <typename T> T read_at(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    T out{};
    std::memcpy(&out, bytes.data() + at, sizeof out);
    return out;
}

TEST(SockDiagRequest, NamesExactlyTheClientsSocket) {
    const struct {
        const char* name;
        SocketEnd self, other;
        int family;
        std::vector<std::uint8_t> src, dst; // empty: no request
    } cases[] = {
        {"IPv4",
         {"127.0.0.1", 40000},
         {"127.0.0.2", 8080},
         AF_INET,
         {127, 0, 0, 1},
         {127, 0, 0, 2}},
        {"IPv6",
         {"::1", 40001},
         {"fe80::2", 8080},
         AF_INET6,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
         {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}},
        {"IPv4 as an IPv6 socket sees it",
         {"127.0.0.1", 40002},
         {"127.0.0.1", 8080},
         AF_INET6,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 127, 0, 0, 1},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 127, 0, 0, 1}},
        {"IPv6 has no IPv4 socket", {"::1", 40003}, {"::1", 8080}, AF_INET, {}, {}},
        {"not an address", {"localhost", 40004}, {"127.0.0.1", 8080}, AF_INET, {}, {}},
        {"not an inet family", {"127.0.0.1", 40005}, {"127.0.0.1", 8080}, AF_UNIX, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = diag_request(c.self, c.other, c.family, 77);
        if (c.src.empty()) {
            EXPECT_FALSE(bytes);
            continue;
        }
        ASSERT_TRUE(bytes);
        ASSERT_EQ(bytes->size(), sizeof(nlmsghdr) + sizeof(inet_diag_req_v2));
        const auto head = read_at<nlmsghdr>(*bytes, 0);
        EXPECT_EQ(head.nlmsg_len, bytes->size());
        EXPECT_EQ(head.nlmsg_type, SOCK_DIAG_BY_FAMILY);
        EXPECT_EQ(head.nlmsg_flags, NLM_F_REQUEST) << "a dump would walk every socket";
        EXPECT_EQ(head.nlmsg_seq, 77U);
        const auto req = read_at<inet_diag_req_v2>(*bytes, sizeof(nlmsghdr));
        EXPECT_EQ(req.sdiag_family, c.family);
        EXPECT_EQ(req.sdiag_protocol, IPPROTO_TCP);
        EXPECT_EQ(ntohs(req.id.idiag_sport), c.self.port);
        EXPECT_EQ(ntohs(req.id.idiag_dport), c.other.port);
        EXPECT_EQ(0, std::memcmp(req.id.idiag_src, c.src.data(), c.src.size()));
        EXPECT_EQ(0, std::memcmp(req.id.idiag_dst, c.dst.data(), c.dst.size()));
        EXPECT_EQ(req.id.idiag_cookie[0], INET_DIAG_NOCOOKIE);
        EXPECT_EQ(req.id.idiag_cookie[1], INET_DIAG_NOCOOKIE);
    }
}

// One netlink message of `type` for request `seq` with `payload`, padded as the kernel pads it.
template <typename T>
std::vector<std::uint8_t> message(std::uint16_t type, std::uint32_t seq, const T& payload) {
    nlmsghdr head{};
    head.nlmsg_len = sizeof head + sizeof payload;
    head.nlmsg_type = type;
    head.nlmsg_seq = seq;
    std::vector<std::uint8_t> out(NLMSG_ALIGN(head.nlmsg_len));
    std::memcpy(out.data(), &head, sizeof head);
    std::memcpy(out.data() + sizeof head, &payload, sizeof payload);
    return out;
}

std::vector<std::uint8_t> socket_record(std::uint32_t seq, uid_t uid) {
    inet_diag_msg msg{};
    msg.idiag_family = AF_INET;
    msg.idiag_uid = uid;
    return message(SOCK_DIAG_BY_FAMILY, seq, msg);
}

std::vector<std::uint8_t> error_record(std::uint32_t seq, int error) {
    nlmsgerr err{};
    err.error = error;
    return message(NLMSG_ERROR, seq, err);
}

// Another request's record of odd length whose padding would run past the last byte.
std::vector<std::uint8_t> odd_tail() {
    nlmsghdr head{};
    head.nlmsg_len = sizeof head + 1;
    head.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    head.nlmsg_seq = 4;
    std::vector<std::uint8_t> out(sizeof head + 2);
    std::memcpy(out.data(), &head, sizeof head);
    return out;
}

std::vector<std::uint8_t> joined(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(SockDiagAnswer, GivesTheOwnerNoSocketOrAnError) {
    const auto record = socket_record(5, 1000);
    const struct {
        const char* name;
        std::vector<std::uint8_t> answer;
        bool ok;
        std::optional<uid_t> uid;
    } cases[] = {
        {"the socket's record", record, true, 1000},
        {"the owner is root", socket_record(5, 0), true, 0},
        {"no such socket", error_record(5, -ENOENT), true, std::nullopt},
        {"a refusal is not 'no socket'", error_record(5, -EPERM), false, std::nullopt},
        {"another request's record first", joined(socket_record(4, 33), record), true, 1000},
        {"only another request's record", socket_record(4, 33), false, std::nullopt},
        {"an acknowledgement, then the record", joined(error_record(5, 0), record), true, 1000},
        {"the record cut short", {record.begin(), record.begin() + 24}, false, std::nullopt},
        {"length beyond the bytes",
         {record.begin(), record.end() - static_cast<std::ptrdiff_t>(sizeof(nlmsghdr))},
         false,
         std::nullopt},
        {"an odd record whose padding passes the end", odd_tail(), false, std::nullopt},
        {"nothing", {}, false, std::nullopt},
        {"done and nothing else", message(NLMSG_DONE, 5, 0), false, std::nullopt},
    };
    for (const auto& c : cases) {
        auto got = diag_answer_uid(c.answer, 5);
        ASSERT_EQ(got.has_value(), c.ok) << c.name;
        if (got) {
            EXPECT_EQ(*got, c.uid) << c.name;
        }
    }
}

// A listening socket and a client connected to it, both on 127.0.0.1.
struct Connection {
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    int client = -1;
    SocketEnd server_end{"127.0.0.1", 0};
    SocketEnd client_end{"127.0.0.1", 0};

    Connection() {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        auto* any = reinterpret_cast<sockaddr*>(&addr);
        if (::bind(listener, any, len) != 0 || ::listen(listener, 4) != 0 ||
            ::getsockname(listener, any, &len) != 0)
            return;
        server_end.port = ntohs(addr.sin_port);
    }
    // Connects from this process; the client's port.
    void connect_here() {
        client = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(server_end.port);
        socklen_t len = sizeof addr;
        ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&addr), len), 0);
        ASSERT_EQ(::getsockname(client, reinterpret_cast<sockaddr*>(&addr), &len), 0);
        client_end.port = ntohs(addr.sin_port);
    }
    // Takes the next connection; its remote end is the client's.
    int accept_one() {
        sockaddr_in addr{};
        socklen_t len = sizeof addr;
        const int fd = ::accept(listener, reinterpret_cast<sockaddr*>(&addr), &len);
        client_end.port = ntohs(addr.sin_port);
        return fd;
    }
    ~Connection() {
        if (client >= 0) ::close(client);
        ::close(listener);
    }
};

TEST(PeerLookup, BothMethodsFindThisProcesssOwnConnection) {
    Connection c;
    ASSERT_NE(c.server_end.port, 0);
    c.connect_here();
    const int served = c.accept_one();
    ASSERT_GE(served, 0);
    auto by_diag = peer_uid_by_diag(c.server_end, c.client_end);
    ASSERT_TRUE(by_diag) << by_diag.error();
    EXPECT_EQ(*by_diag, ::geteuid());
    EXPECT_EQ(peer_uid_by_scan(c.server_end, c.client_end), ::geteuid());
    EXPECT_TRUE(is_own_peer(c.server_end, c.client_end));

    // Ends swapped name the server's socket, also ours; a port pair nobody holds names none.
    EXPECT_EQ(peer_uid_by_diag(c.client_end, c.server_end).value_or(std::nullopt), ::geteuid());
    const SocketEnd nobody{"127.0.0.1", static_cast<std::uint16_t>(c.client_end.port ^ 1)};
    auto none = peer_uid_by_diag(c.server_end, nobody);
    ASSERT_TRUE(none) << none.error();
    EXPECT_EQ(*none, std::nullopt);
    EXPECT_FALSE(is_own_peer(c.server_end, nobody));
    ::close(served);
}

TEST(PeerLookup, AConnectionFromAnotherAccountIsThatAccounts) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to connect as another account";
    Connection c;
    ASSERT_NE(c.server_end.port, 0);
    int hold[2];
    ASSERT_EQ(::pipe(hold), 0);
    const pid_t child = ::fork();
    if (child == 0) { // connects as nobody and keeps the socket open until the parent is done
        ::close(hold[1]);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        Connection mine;
        mine.server_end = c.server_end;
        mine.connect_here();
        char byte;
        (void)!::read(hold[0], &byte, 1);
        ::_exit(0);
    }
    ::close(hold[0]);
    const int served = c.accept_one();
    ASSERT_GE(served, 0);
    auto by_diag = peer_uid_by_diag(c.server_end, c.client_end);
    const auto by_scan = peer_uid_by_scan(c.server_end, c.client_end);
    const bool own = is_own_peer(c.server_end, c.client_end);
    ::close(hold[1]);
    ::close(served);
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(by_diag) << by_diag.error();
    EXPECT_EQ(*by_diag, 65534U);
    EXPECT_EQ(by_scan, 65534U);
    EXPECT_FALSE(own);
}

} // namespace
} // namespace orvex::auth
