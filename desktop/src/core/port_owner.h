// Who holds a loopback port: the process tree of our own server, or someone else. Reads
// /proc/net/tcp{,6} and the descriptors of the server and its descendants.
#pragma once

#include <cstdint>
#include <string>

#include <sys/types.h>

#include "core/proc_net.h"

namespace orvex::procfs {

// Pids of `root` and every process descended from it (root first; none but root if it is gone).
std::vector<pid_t> process_tree(pid_t root);

PortHolder port_holder(pid_t root, std::uint16_t port);

// The record for a port someone else holds.
std::string foreign_port_text(std::uint16_t port);

} // namespace orvex::procfs
