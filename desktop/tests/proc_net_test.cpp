/*
 * Feeds the /proc parsers fixed text so they run without a live system: TCP tables, fd link
 * targets, children lists and stat lines. listening_inodes works from the rows that parse_net_tcp
 * yields. socket_inode maps an fd's link to those inodes, and judge_port compares a port's
 * listener inodes with the set held by a process tree.
 */
#include "core/proc_net.h"

#include <gtest/gtest.h>

using namespace orvex::procfs;

namespace {

// Excerpts of /proc/net/tcp and /proc/net/tcp6 as the kernel writes them.
constexpr std::string_view tcp4 =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout "
    "inode\n"
    "   0: 0100007F:2382 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 "
    "41001 1 0000000000000000 100 0 0 10 0\n"
    "   1: 00000000:2383 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 "
    "41002 1 0000000000000000 100 0 0 10 0\n"
    "   2: 0100007F:2382 0100007F:D2A4 01 00000000:00000000 00:00000000 00000000  1000        0 "
    "41003 1 0000000000000000 20 4 30 10 -1\n"
    "   3: 0100007F:D2A4 0100007F:2382 01 00000000:00000000 00:00000000 00000000  1000        0 "
    "41004 1 0000000000000000 20 4 30 10 -1\n"
    "   4: 0100007F:2382 0100007F:D2B0 06 00000000:00000000 03:00000D52 00000000     0        0 0 "
    "3 0000000000000000\n";

// The v6 table uses 32 hex digits per address. Its second row is an IPv4-mapped address in state
// 01, so it is not a listener.
constexpr std::string_view tcp6 =
    "  sl  local_address                         remote_address                        st "
    "tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
    "   0: 00000000000000000000000000000000:2382 00000000000000000000000000000000:0000 0A "
    "00000000:00000000 00:00000000 00000000  1001        0 52001 1 0000000000000000 100 0 0 10 "
    "0\n"
    "   1: 0000000000000000FFFF00000100007F:1F90 0000000000000000FFFF00000100007F:C350 01 "
    "00000000:00000000 00:00000000 00000000  1000        0 52002 1 0000000000000000 20 4 0 10 "
    "-1\n";

} // namespace

TEST(ProcNet, ListeningInodesAreTheLISTENRowsOfThePortInHex) {
    struct Case {
        std::string_view text;
        std::uint16_t port;
        std::vector<std::uint64_t> inodes;
    };
    // Ports are matched against the hex field after the colon, and only in state 0A: 9090 is
    // 0x2382. Passing 2382 checks that the digits are never read as decimal. Empty text and a
    // malformed row give no inodes rather than an error.
    const Case cases[] = {
        {tcp4, 9090, {41001}}, // 0x2382; the established rows on 9090 are not listeners
        {tcp4, 9091, {41002}}, // 0x2383 on 0.0.0.0
        {tcp4, 53924, {}},     // 0xD2A4 only as an established client port
        {tcp4, 2382, {}},      // the digits of 0x2382 read as decimal
        {tcp6, 9090, {52001}}, // [::]:9090
        {tcp6, 8080, {}},      // 0x1F90 established, not listening
        {"", 9090, {}},        {"garbage\n  0: nothing here\n", 9090, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listening_inodes(c.text, c.port), c.inodes) << c.text.substr(0, 40) << c.port;
}

TEST(ProcNet, RowsCarryOwnerAndState) {
    const auto rows = parse_net_tcp(tcp4);
    ASSERT_EQ(rows.size(), 5u); // the header is not a row
    // The uid column is read as decimal: 1000 for row 0 and 0 for row 1.
    EXPECT_EQ(rows[0].uid, 1000u);
    EXPECT_TRUE(rows[0].listening);
    EXPECT_EQ(rows[1].uid, 0u);
    EXPECT_FALSE(rows[2].listening);
    EXPECT_EQ(rows[4].inode, 0u); // TIME_WAIT rows have no socket
    EXPECT_EQ(parse_net_tcp(tcp6).at(0).uid, 1001u);
}

// Only a link that starts with "socket:[", ends with "]" and holds decimal digits between them
// yields an inode. Anything else is rejected: a path that merely contains that text, another kind
// such as pipe, a missing bracket or a non-digit.
TEST(ProcNet, SocketInodeOnlyFromSocketLinks) {
    const std::pair<std::string_view, std::optional<std::uint64_t>> cases[] = {
        {"socket:[41001]", 41001},
        {"socket:[]", std::nullopt},
        {"socket:[41001", std::nullopt},
        {"pipe:[41001]", std::nullopt},
        {"anon_inode:[eventfd]", std::nullopt},
        {"/tmp/socket:[41001]", std::nullopt},
        {"socket:[4x1]", std::nullopt},
    };
    for (const auto& [link, inode] : cases)
        EXPECT_EQ(socket_inode(link), inode) << link;
}

TEST(ProcNet, ChildrenAndParentFromProcText) {
    EXPECT_EQ(parse_children("1201 1305 \n"), (std::vector<int>{1201, 1305}));
    EXPECT_EQ(parse_children(""), std::vector<int>{});
    // A command name with spaces and a closing parenthesis of its own.
    EXPECT_EQ(parse_ppid("4242 (a b) c)) S 77 4242 4242 0 -1 4194560"), 77);
    EXPECT_EQ(parse_ppid("4242 (python3) R 1 4242"), 1);
    EXPECT_EQ(parse_ppid("4242 python3 R 1"), std::nullopt);
}

// The port is ours only if every listener is in the set. Any listener outside it makes the port
// foreign, no listeners means nobody, and an empty set makes any listener foreign.
TEST(ProcNet, APortIsOursOnlyWhenEveryListenerIsOurs) {
    const std::unordered_set<std::uint64_t> ours{41001, 41005};
    EXPECT_EQ(judge_port({41001}, ours), PortHolder::ours);
    EXPECT_EQ(judge_port({52001}, ours), PortHolder::foreign);
    // A second listener of another process on the same port (SO_REUSEPORT) shares the traffic.
    EXPECT_EQ(judge_port({41001, 52001}, ours), PortHolder::foreign);
    EXPECT_EQ(judge_port({}, ours), PortHolder::nobody);
    EXPECT_EQ(judge_port({41001}, {}), PortHolder::foreign);
}
