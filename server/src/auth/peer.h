#pragma once
// Which local account opened a loopback connection. The kernel answers for one socket named by
// its exact address pair through netlink sock_diag; where that is unavailable, its TCP tables in
// /proc name the owner of each socket, and the client's socket is the row whose local end is the
// client's address and whose remote end is ours.
#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::auth {

struct SocketEnd {
    std::string address; // textual IPv4 or IPv6
    std::uint16_t port = 0;
};

enum class PeerLookup {
    sock_diag, // one netlink request for the one socket: cost independent of the socket count
    proc_scan, // reads every row of /proc/net/tcp and tcp6
};

// The owner of the client socket `remote` connected to our `local`: through sock_diag when it
// works on this system (checked once per process), else (or when a request fails) the /proc scan.
// nullopt when no socket matches.
std::optional<uid_t> peer_uid(const SocketEnd& local, const SocketEnd& remote);

// The same lookup by one method only; the sock_diag one is an error when netlink cannot answer.
std::optional<uid_t> peer_uid_by_scan(const SocketEnd& local, const SocketEnd& remote);
std::expected<std::optional<uid_t>, std::string> peer_uid_by_diag(const SocketEnd& local,
                                                                  const SocketEnd& remote);

// The same lookup in one table's text (the format of /proc/net/tcp or tcp6).
std::optional<uid_t> peer_uid_in(std::string_view table, const SocketEnd& local,
                                 const SocketEnd& remote);

// The sock_diag request (netlink header and inet_diag_req_v2) for the TCP socket of `family`
// (AF_INET or AF_INET6) whose own end is `self` and whose remote end is `other`; nullopt when
// an address is not of that family (an IPv4-mapped IPv6 address counts as IPv4).
std::optional<std::vector<std::uint8_t>> diag_request(const SocketEnd& self, const SocketEnd& other,
                                                      int family, std::uint32_t sequence);

// The owner in the kernel's answer to request `sequence`: nullopt when it says there is no such
// socket, an error when the answer is another error, truncated or not for that request.
std::expected<std::optional<uid_t>, std::string>
diag_answer_uid(std::span<const std::uint8_t> answer, std::uint32_t sequence);

// True when the client socket belongs to the account this server runs as (its effective uid).
// An unknown owner counts as another account.
bool is_own_peer(const SocketEnd& local, const SocketEnd& remote);

inline constexpr std::string_view kForeignPeerError =
    "This server answers only the account that runs it; the connection comes from another local "
    "account";

} // namespace orvex::auth
