#pragma once
// Which local account opened a loopback connection: the kernel's TCP tables name the owner of
// each socket, and the client's socket is the row whose local end is the client's address and
// whose remote end is ours.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvex::auth {

struct SocketEnd {
    std::string address; // textual IPv4 or IPv6
    std::uint16_t port = 0;
};

// The owner of the client socket `remote` connected to our `local`, from /proc/net/tcp and
// /proc/net/tcp6; nullopt when no row matches (or the tables cannot be read).
std::optional<uid_t> peer_uid(const SocketEnd& local, const SocketEnd& remote);

// The same lookup in one table's text (the format of /proc/net/tcp or tcp6).
std::optional<uid_t> peer_uid_in(std::string_view table, const SocketEnd& local,
                                 const SocketEnd& remote);

// True when the client socket belongs to the account this server runs as (its effective uid).
// An unknown owner counts as another account.
bool is_own_peer(const SocketEnd& local, const SocketEnd& remote);

inline constexpr std::string_view kForeignPeerError =
    "This server answers only the account that runs it; the connection comes from another local "
    "account";

} // namespace orvex::auth
