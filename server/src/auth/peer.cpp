#include "auth/peer.h"

#include <arpa/inet.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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

std::optional<uid_t> peer_uid(const SocketEnd& local, const SocketEnd& remote) {
    for (const char* file : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(file);
        if (!in) continue;
        std::ostringstream text;
        text << in.rdbuf();
        if (auto uid = peer_uid_in(text.str(), local, remote)) return uid;
    }
    return std::nullopt;
}

bool is_own_peer(const SocketEnd& local, const SocketEnd& remote) {
    auto uid = peer_uid(local, remote);
    return uid && *uid == ::geteuid();
}

} // namespace orvex::auth
