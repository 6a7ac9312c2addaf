#include "auth/peer.h"

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

namespace orvex::auth {
namespace {

// The 16 bytes of an address as IPv6 (IPv4 as ::ffff:a.b.c.d); nullopt when it is neither.
std::optional<std::array<unsigned char, 16>> as_v6(const std::string& address) {
    std::array<unsigned char, 16> out{};
    if (inet_pton(AF_INET6, address.c_str(), out.data()) == 1) return out;
    in_addr v4{};
    if (inet_pton(AF_INET, address.c_str(), &v4) != 1) return std::nullopt;
    out[10] = out[11] = 0xFF;
    std::memcpy(out.data() + 12, &v4, 4);
    return out;
}

bool is_v4_mapped(const std::array<unsigned char, 16>& a) {
    static constexpr std::array<unsigned char, 12> prefix{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    return std::equal(prefix.begin(), prefix.end(), a.begin());
}

// The kernel prints each 32-bit word of the address as a number in the machine's byte order.
std::string word_hex(const unsigned char* bytes) {
    std::uint32_t w = 0;
    std::memcpy(&w, bytes, 4);
    return fmt::format("{:08X}", w);
}

// "ADDR:PORT" as the table writes it: 8 hex digits for tcp, 32 for tcp6.
std::string table_form(const std::array<unsigned char, 16>& a, std::uint16_t port, bool v6_table) {
    std::string out;
    if (v6_table) {
        for (int i = 0; i < 16; i += 4)
            out += word_hex(a.data() + i);
    } else {
        out = word_hex(a.data() + 12);
    }
    return out + fmt::format(":{:04X}", port);
}

std::optional<uid_t> find_row(std::string_view table, const std::string& client,
                              const std::string& server) {
    std::istringstream lines{std::string(table)};
    std::string line;
    std::getline(lines, line); // the column titles
    while (std::getline(lines, line)) {
        std::istringstream cols(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid;
        if (!(cols >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid))
            continue;
        if (local != client || remote != server) continue;
        uid_t value = 0;
        auto [end, ec] = std::from_chars(uid.data(), uid.data() + uid.size(), value);
        if (ec == std::errc{} && end == uid.data() + uid.size()) return value;
    }
    return std::nullopt;
}

} // namespace

std::optional<uid_t> peer_uid_in(std::string_view table, const SocketEnd& local,
                                 const SocketEnd& remote) {
    auto ours = as_v6(local.address);
    auto theirs = as_v6(remote.address);
    if (!ours || !theirs) return std::nullopt;
    // Rows of either table fit only their own width, so both forms can be tried on any table.
    for (bool v6 : {false, true}) {
        if (!v6 && !(is_v4_mapped(*ours) && is_v4_mapped(*theirs))) continue;
        if (auto uid = find_row(table, table_form(*theirs, remote.port, v6),
                                table_form(*ours, local.port, v6))) {
            return uid;
        }
    }
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> diag_request(const SocketEnd& self, const SocketEnd& other,
                                                      int family, std::uint32_t sequence) {
    auto mine = as_v6(self.address);
    auto theirs = as_v6(other.address);
    if (!mine || !theirs) return std::nullopt;
    inet_diag_req_v2 req{};
    req.sdiag_family = static_cast<std::uint8_t>(family);
    req.sdiag_protocol = IPPROTO_TCP;
    req.idiag_states = ~0U;
    req.id.idiag_sport = htons(self.port);
    req.id.idiag_dport = htons(other.port);
    req.id.idiag_cookie[0] = req.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    if (family == AF_INET) {
        if (!is_v4_mapped(*mine) || !is_v4_mapped(*theirs)) return std::nullopt;
        std::memcpy(req.id.idiag_src, mine->data() + 12, 4);
        std::memcpy(req.id.idiag_dst, theirs->data() + 12, 4);
    } else if (family == AF_INET6) {
        std::memcpy(req.id.idiag_src, mine->data(), 16);
        std::memcpy(req.id.idiag_dst, theirs->data(), 16);
    } else {
        return std::nullopt;
    }
    nlmsghdr head{};
    head.nlmsg_len = sizeof head + sizeof req;
    head.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    head.nlmsg_flags = NLM_F_REQUEST; // no NLM_F_DUMP: the one socket named, not a table walk
    head.nlmsg_seq = sequence;
    std::vector<std::uint8_t> out(head.nlmsg_len);
    std::memcpy(out.data(), &head, sizeof head);
    std::memcpy(out.data() + sizeof head, &req, sizeof req);
    return out;
}

std::expected<std::optional<uid_t>, std::string>
diag_answer_uid(std::span<const std::uint8_t> answer, std::uint32_t sequence) {
    std::size_t at = 0;
    // `at` may pass the end by a record's alignment padding, so compare sums, never a difference.
    while (at <= answer.size() && answer.size() - at >= sizeof(nlmsghdr)) {
        nlmsghdr head{};
        std::memcpy(&head, answer.data() + at, sizeof head);
        if (head.nlmsg_len < sizeof head || head.nlmsg_len > answer.size() - at)
            return std::unexpected("truncated sock_diag answer");
        const auto* body = answer.data() + at + sizeof head;
        const auto body_size = head.nlmsg_len - sizeof head;
        at += NLMSG_ALIGN(head.nlmsg_len);
        if (head.nlmsg_seq != sequence) continue; // not ours: an earlier request's leftovers
        if (head.nlmsg_type == NLMSG_DONE) break;
        if (head.nlmsg_type == NLMSG_ERROR) {
            nlmsgerr err{};
            if (body_size < sizeof err) return std::unexpected("truncated sock_diag error");
            std::memcpy(&err, body, sizeof err);
            if (err.error == -ENOENT) return std::optional<uid_t>{};
            if (err.error == 0) continue; // an acknowledgement
            return std::unexpected(fmt::format("sock_diag: {}", std::strerror(-err.error)));
        }
        if (head.nlmsg_type != SOCK_DIAG_BY_FAMILY) continue;
        inet_diag_msg msg{};
        if (body_size < sizeof msg) return std::unexpected("truncated sock_diag socket record");
        std::memcpy(&msg, body, sizeof msg);
        return std::optional<uid_t>{msg.idiag_uid};
    }
    return std::unexpected("sock_diag gave no answer");
}

namespace {

struct Fd {
    int fd = -1;
    explicit Fd(int value) : fd(value) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// One request and its answer on a fresh netlink socket. The kernel answers within the send, so
// the read never waits; an empty queue is an error, not a stall of the I/O thread.
std::expected<std::optional<uid_t>, std::string> ask_kernel(const std::vector<std::uint8_t>& req,
                                                            std::uint32_t sequence) {
    Fd sock(::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG));
    if (sock.fd < 0) return std::unexpected(fmt::format("netlink: {}", std::strerror(errno)));
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(sock.fd, req.data(), req.size(), 0, reinterpret_cast<const sockaddr*>(&kernel),
                 sizeof kernel) != static_cast<ssize_t>(req.size())) {
        return std::unexpected(fmt::format("netlink send: {}", std::strerror(errno)));
    }
    std::array<std::uint8_t, 8192> buf{};
    const auto got = ::recv(sock.fd, buf.data(), buf.size(), MSG_DONTWAIT);
    if (got < 0) return std::unexpected(fmt::format("netlink receive: {}", std::strerror(errno)));
    return diag_answer_uid(std::span(buf.data(), static_cast<std::size_t>(got)), sequence);
}

enum class Probe { unknown, works, fails };

// Out of descriptors or memory says nothing about sock_diag: ask again at the next connection.
Probe undecided_or(Probe verdict) {
    return errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM
               ? Probe::unknown
               : verdict;
}

// Whether sock_diag finds a socket this process has just connected, with our uid; a kernel
// without the TCP diag module answers "no such socket" for everything, which must not read as
// "another account" for every client.
Probe probe_diag() {
    errno = 0;
    Fd listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    Fd client(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (listener.fd < 0 || client.fd < 0) return Probe::unknown;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    auto* any = reinterpret_cast<sockaddr*>(&addr);
    if (::bind(listener.fd, any, len) != 0 || ::listen(listener.fd, 1) != 0 ||
        ::getsockname(listener.fd, any, &len) != 0 || ::connect(client.fd, any, len) != 0) {
        return Probe::unknown;
    }
    const std::uint16_t server_port = ntohs(addr.sin_port);
    len = sizeof addr;
    if (::getsockname(client.fd, any, &len) != 0) return Probe::unknown;
    errno = 0;
    auto uid = peer_uid_by_diag({"127.0.0.1", server_port}, {"127.0.0.1", ntohs(addr.sin_port)});
    if (!uid) return undecided_or(Probe::fails);
    return uid->value_or(::geteuid() + 1) == ::geteuid() ? Probe::works : Probe::fails;
}

// Decided once per process, at the first connection that can decide it.
bool diag_works() {
    static std::atomic<Probe> state{Probe::unknown};
    auto now = state.load(std::memory_order_acquire);
    if (now == Probe::unknown) {
        now = probe_diag();
        if (now != Probe::unknown) state.store(now, std::memory_order_release);
    }
    return now == Probe::works;
}

} // namespace

std::expected<std::optional<uid_t>, std::string> peer_uid_by_diag(const SocketEnd& local,
                                                                  const SocketEnd& remote) {
    static std::atomic<std::uint32_t> next_sequence{1};
    // An IPv4 client may also hold an IPv6 socket with a mapped address; try its own family first.
    for (int family : {AF_INET, AF_INET6}) {
        const auto sequence = next_sequence.fetch_add(1, std::memory_order_relaxed);
        auto req = diag_request(remote, local, family, sequence);
        if (!req) continue;
        auto uid = ask_kernel(*req, sequence);
        if (!uid || *uid) return uid;
    }
    return std::optional<uid_t>{};
}

std::optional<uid_t> peer_uid_by_scan(const SocketEnd& local, const SocketEnd& remote) {
    for (const char* file : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(file);
        if (!in) continue;
        std::ostringstream text;
        text << in.rdbuf();
        if (auto uid = peer_uid_in(text.str(), local, remote)) return uid;
    }
    return std::nullopt;
}

std::optional<uid_t> peer_uid(const SocketEnd& local, const SocketEnd& remote) {
    if (diag_works()) {
        if (auto uid = peer_uid_by_diag(local, remote)) return *uid;
    }
    return peer_uid_by_scan(local, remote);
}

bool is_own_peer(const SocketEnd& local, const SocketEnd& remote) {
    auto uid = peer_uid(local, remote);
    return uid && *uid == ::geteuid();
}

} // namespace orvex::auth
