// The one object shared between the shell and the local server, and the task that keeps the
// server alive: probes, restarts after three failures in a row or at once when the process
// ends, window follows the server. The window goes only to a port our own server holds.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/window.h"
#include "runtime/child_process.h"
#include "runtime/health.h"
#include "runtime/notifier.h"
#include "runtime/runtime.h"

namespace orvex::sidecar {

using namespace std::chrono_literals;

class SidecarSupervisor {
public:
    // Each lock guards one swap or copy and is never held across a wait or with another.
    std::shared_ptr<platform::Child> take_child();
    std::shared_ptr<platform::Child> child() const;
    void set_child(std::shared_ptr<platform::Child> child);
    // The port the current server was started with; its address is not trusted before the
    // listener on it is found to be the server's own.
    std::optional<std::uint16_t> launch_port() const;
    void set_launch_port(std::uint16_t port);
    // The server's origin: set only once the port is known to be held by our own server, and
    // cleared while a restart is under way.
    std::optional<std::string> current_url() const;
    void set_url(std::string url);
    void clear_url();
    std::optional<platform::TaskHandle> take_supervisor_task();
    void set_supervisor_task(platform::TaskHandle task);

    std::atomic<std::uint32_t> consecutive_failures{0};
    std::atomic<bool> healthy{false};
    const std::shared_ptr<platform::Notifier> kick = std::make_shared<platform::Notifier>();

private:
    mutable std::mutex child_mutex_, url_mutex_, task_mutex_;
    std::shared_ptr<platform::Child> child_;
    std::optional<std::uint16_t> launch_port_;
    std::optional<std::string> url_;
    std::optional<platform::TaskHandle> supervisor_task_;
};

using SpawnFn =
    std::function<std::expected<std::shared_ptr<platform::Child>, std::string>(std::uint16_t port)>;

struct SupervisorTiming {
    std::chrono::nanoseconds first_deadline = 45s;
    std::chrono::nanoseconds restart_deadline = 30s;
    std::chrono::milliseconds healthy_pause = 5s;
    std::chrono::milliseconds degraded_pause = 500ms;
    HealthTiming health;
    std::uint32_t dead_after = 3;
};

// What supervision needs from the running application.
struct ShellHandle {
    std::shared_ptr<WindowOps> window;
    SpawnFn spawn;
    SupervisorTiming timing;
};

inline constexpr std::uint16_t preferred_port = 9090;
std::string base_url(std::uint16_t port);

platform::Task<void> supervisor_loop(ShellHandle app, std::shared_ptr<SidecarSupervisor> sup);
platform::Task<std::expected<void, std::string>> respawn_sidecar(const ShellHandle& app,
                                                                 SidecarSupervisor& sup);

// Spawns supervisor_loop and keeps its handle in the supervisor.
void start_supervisor(platform::Runtime& runtime, ShellHandle app,
                      std::shared_ptr<SidecarSupervisor> sup);

} // namespace orvex::sidecar
