// Choice of the server's loopback port.
#pragma once

#include <cstdint>
#include <optional>

namespace orvex::sidecar {

// The preferred port when 127.0.0.1 can listen on it now, else one the system assigns.
std::optional<std::uint16_t> pick_free_port(std::uint16_t preferred);

} // namespace orvex::sidecar
