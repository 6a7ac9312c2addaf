// Reading the kernel's socket tables and process tree as text: which socket inodes listen on a
// TCP port, which socket a descriptor link names, which processes descend from which. Pure
// functions over the text of /proc files; port_owner.h does the reading.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace orvex::procfs {

struct TcpSocket {
    std::uint16_t local_port = 0;
    bool listening = false; // state 0A
    std::uint32_t uid = 0;
    std::uint64_t inode = 0;
};

// The rows of /proc/net/tcp or /proc/net/tcp6 (the header and malformed rows are skipped).
std::vector<TcpSocket> parse_net_tcp(std::string_view text);

// Inodes of the sockets in LISTEN on `port`, at any local address.
std::vector<std::uint64_t> listening_inodes(std::string_view text, std::uint16_t port);

// The inode of a descriptor link target "socket:[12345]"; none for anything else.
std::optional<std::uint64_t> socket_inode(std::string_view link);

// The pids of /proc/<pid>/task/<tid>/children ("12 345 ").
std::vector<int> parse_children(std::string_view text);

// The parent pid in /proc/<pid>/stat (the command name may hold spaces and parentheses).
std::optional<int> parse_ppid(std::string_view stat);

enum class PortHolder { ours, foreign, nobody };

// Ours when something listens and every listener is one of our sockets.
PortHolder judge_port(const std::vector<std::uint64_t>& listening,
                      const std::unordered_set<std::uint64_t>& our_sockets);

} // namespace orvex::procfs
