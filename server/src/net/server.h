#pragma once
// The loopback listener. Blocks until the process is stopped.
#include <cstdint>
#include <expected>
#include <functional>
#include <string>

namespace orvex {
class App;
}

namespace orvex::net {

// Binds 127.0.0.1 at app.options.port (0: any free port), sets app.port, calls on_listening.
std::expected<void, std::string> run_server(App& app,
                                            const std::function<void(std::uint16_t)>& on_listening);

} // namespace orvex::net
