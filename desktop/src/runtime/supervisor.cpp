/*
 * Keeps the local server alive and steers the window to it. SidecarSupervisor holds, under
 * separate mutexes, the current child process, the port it was launched with, the confirmed URL
 * and the supervisor task handle, plus atomic health flags and a kick notifier. supervisor_loop
 * first waits for the initially launched server, then runs rounds forever: each pauses, checks
 * whether the process ended, probes health and counts failures, and restarts through
 * start_on_own_port when the server is confirmed dead. A URL is only published and navigated to
 * after procfs shows that the listener on the port belongs to our child or its descendants.
 */
#include "runtime/supervisor.h"

#include <fcntl.h>

#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/this_coro.hpp>

#include "core/logging.h"
#include "core/port.h"
#include "core/port_owner.h"
#include "core/text.h"

namespace asio = boost::asio;

namespace orvex::sidecar {

std::shared_ptr<platform::Child> SidecarSupervisor::take_child() {
    std::lock_guard lock(child_mutex_);
    // Leaves null behind, so shutdown and a restart never both kill the same child.
    return std::exchange(child_, nullptr);
}

std::shared_ptr<platform::Child> SidecarSupervisor::child() const {
    std::lock_guard lock(child_mutex_);
    return child_;
}

void SidecarSupervisor::set_child(std::shared_ptr<platform::Child> child) {
    std::lock_guard lock(child_mutex_);
    child_ = std::move(child);
}

std::optional<std::uint16_t> SidecarSupervisor::launch_port() const {
    std::lock_guard lock(child_mutex_);
    // The launch port shares the child's mutex but is read and written in separate calls from the
    // child.
    return launch_port_;
}

void SidecarSupervisor::set_launch_port(std::uint16_t port) {
    std::lock_guard lock(child_mutex_);
    launch_port_ = port;
}

std::optional<std::string> SidecarSupervisor::current_url() const {
    std::lock_guard lock(url_mutex_);
    return url_;
}

void SidecarSupervisor::set_url(std::string url) {
    std::lock_guard lock(url_mutex_);
    url_ = std::move(url);
}

void SidecarSupervisor::clear_url() {
    std::lock_guard lock(url_mutex_);
    url_.reset();
}

std::optional<platform::TaskHandle> SidecarSupervisor::take_supervisor_task() {
    std::lock_guard lock(task_mutex_);
    return std::exchange(supervisor_task_, std::nullopt);
}

void SidecarSupervisor::set_supervisor_task(platform::TaskHandle task) {
    std::lock_guard lock(task_mutex_);
    supervisor_task_ = std::move(task);
}

std::string base_url(std::uint16_t port) {
    return "http://127.0.0.1:" + std::to_string(port);
}

namespace {

spdlog::logger& logger() {
    return log::get(log::shell);
}

// A restart after a foreign listener tries the ports after it; one after a crash keeps its port.
constexpr int port_attempts = 3;

// Whether the listener on `port` belongs to the current server or its descendants; says why not.
bool held_by_our_server(const SidecarSupervisor& sup, std::uint16_t port) {
    const auto child = sup.child();
    // With no child there is no process tree to compare against, so the listener counts as
    // foreign.
    const auto holder =
        child ? procfs::port_holder(child->pid(), port) : procfs::PortHolder::foreign;
    if (holder == procfs::PortHolder::ours) return true;
    if (holder == procfs::PortHolder::foreign)
        logger().error("supervisor: {}", procfs::foreign_port_text(port));
    else
        logger().error("supervisor: nothing listens on port {} after its health answer", port);
    return false;
}

void show_console(const ShellHandle& app, SidecarSupervisor& sup, const std::string& url) {
    // Publishing the URL and resetting the failure count here is what marks the server as
    // confirmed.
    sup.set_url(url);
    sup.healthy = true;
    sup.consecutive_failures = 0;
    navigate_window_to(*app.window, url);
    app.window->show();
    app.window->focus();
}

void show_error(const ShellHandle& app) {
    render_startup_error(*app.window);
    app.window->show();
}

std::uint16_t next_port(std::uint16_t port) {
    // Wraps 65535 to 0 instead of overflowing.
    return port == 65535 ? 0 : static_cast<std::uint16_t>(port + 1);
}

// Starts a server on the first free port from `preferred` and waits until it is healthy on a
// port it holds itself; a foreign listener moves the attempt to the following ports.
platform::Task<std::expected<void, std::string>>
start_on_own_port(const ShellHandle& app, SidecarSupervisor& sup, std::uint16_t preferred) {
    std::string refused;
    for (int attempt = 0; attempt < port_attempts; ++attempt) {
        // Each attempt first kills any previous child and hides the URL, so the window never
        // follows a server that is being replaced.
        if (auto old = sup.take_child()) (void)old->kill();
        sup.clear_url();
        // If no free port is found the preferred one is tried anyway.
        const std::uint16_t port = pick_free_port(preferred).value_or(preferred);
        const std::string url = base_url(port);
        logger().info("supervisor: respawning sidecar on {}", url);
        auto child = app.spawn(port);
        // A spawn failure or a health time-out ends all attempts at once; only a foreign listener
        // moves on to another port.
        if (!child) co_return std::unexpected(child.error());
        sup.set_child(std::move(*child));
        sup.set_launch_port(port);
        if (!co_await wait_for_health(url, app.timing.restart_deadline, app.timing.health))
            co_return std::unexpected("respawned sidecar did not become healthy in " +
                                      format_duration(app.timing.restart_deadline));
        if (held_by_our_server(sup, port)) {
            show_console(app, sup, url);
            logger().info("supervisor: respawn successful");
            co_return std::expected<void, std::string>{};
        }
        refused = procfs::foreign_port_text(port);
        // For example a foreign listener on 9090 makes the next attempt start from 9091; after
        // three such attempts the text for the last port is returned.
        preferred = next_port(port);
    }
    co_return std::unexpected(refused);
}

platform::Task<void> respawn_or_show_error(const ShellHandle& app, SidecarSupervisor& sup,
                                           std::uint16_t preferred) {
    auto respawned = co_await start_on_own_port(app, sup, preferred);
    if (!respawned) {
        logger().error("supervisor: respawn failed: {}", respawned.error());
        show_error(app);
    }
}

platform::Task<void> first_phase(const ShellHandle& app, SidecarSupervisor& sup) {
    const auto port = sup.launch_port();
    // No launch port gives an empty URL, and the short-circuit below skips waiting, so the error
    // page is shown.
    const std::string url = port ? base_url(*port) : "";
    const bool healthy =
        port && co_await wait_for_health(url, app.timing.first_deadline, app.timing.health);
    // The window may have been closed during the long first wait; then there is nothing to show.
    if (!app.window->exists()) co_return;
    if (!healthy) {
        show_error(app);
    } else if (held_by_our_server(sup, *port)) {
        show_console(app, sup, url);
    } else {
        // Healthy but held by someone else: restart starting just after that port.
        co_await respawn_or_show_error(app, sup, next_port(*port));
    }
}

platform::Task<void> confirm_dead(const ShellHandle& app, SidecarSupervisor& sup,
                                  std::string_view why) {
    logger().warn("supervisor: sidecar confirmed dead {} — respawning", why);
    // After a crash the server restarts on its launch port, or on preferred_port if none was
    // recorded.
    co_await respawn_or_show_error(app, sup, sup.launch_port().value_or(preferred_port));
}

platform::Task<void> on_probe_failed(const ShellHandle& app, SidecarSupervisor& sup) {
    // fetch_add returns the old value, so n counts this failure too; with dead_after 3 the first
    // failure degrades, the second only shortens the pause, and the third restarts.
    const std::uint32_t n = sup.consecutive_failures.fetch_add(1) + 1;
    if (sup.healthy && n == 1) {
        logger().warn("supervisor: sidecar probe failed (1/{}) — degrading", app.timing.dead_after);
        sup.healthy = false;
    }
    if (n < app.timing.dead_after) co_return;
    co_await confirm_dead(app, sup, fmt::format("after {} consecutive failures", n));
}

platform::Task<void> on_process_ended(const ShellHandle& app, SidecarSupervisor& sup) {
    if (sup.healthy) {
        logger().warn("supervisor: sidecar process ended — degrading");
        sup.healthy = false;
    }
    co_await confirm_dead(app, sup, "(its process ended)");
}

// The pause between rounds; a kick or the end of the server's process ends it early (true).
platform::Task<bool> pause_or_exit(SidecarSupervisor& sup, std::chrono::milliseconds pause) {
    std::optional<asio::posix::stream_descriptor> exit_watch; // gone before the pause returns
    const auto child = sup.child();
    // The pidfd is duplicated so the stream descriptor closes its own copy when destroyed and the
    // child's pidfd stays open.
    const int fd = child && child->pidfd() >= 0 ? ::fcntl(child->pidfd(), F_DUPFD_CLOEXEC, 0) : -1;
    if (fd >= 0) {
        exit_watch.emplace(co_await asio::this_coro::executor, fd);
        exit_watch->async_wait(asio::posix::descriptor_base::wait_read,
                               [kick = sup.kick](boost::system::error_code ec) {
                                   // A pidfd turns readable when the process exits; a cancelled
                                   // wait arrives with an error code and does not kick.
                                   if (!ec) kick->notify();
                               });
    }
    co_return co_await sup.kick->wait_for(pause);
}

platform::Task<void> round(const ShellHandle& app, SidecarSupervisor& sup) {
    // Degraded state probes every 500 ms by default instead of every 5 s.
    const auto pause = sup.healthy ? app.timing.healthy_pause : app.timing.degraded_pause;
    if (co_await pause_or_exit(sup, pause))
        logger().debug("supervisor: kicked — running immediate probe");
    if (const auto child = sup.child(); child && child->ended())
        co_return co_await on_process_ended(app, sup);
    const auto port = sup.launch_port();
    // No launch port means no server was ever recorded, so one is started on the preferred port.
    if (!port) {
        auto respawned = co_await start_on_own_port(app, sup, preferred_port);
        if (!respawned)
            logger().warn("supervisor: respawn failed (no current url): {}", respawned.error());
        co_return;
    }
    const std::string url = base_url(*port);
    if (!co_await probe_health(url, app.timing.health.request_timeout))
        co_return co_await on_probe_failed(app, sup);
    if (!sup.healthy) {
        // A server that answers again may now answer from a foreign listener, so ownership is
        // checked again before the window is sent there.
        if (!held_by_our_server(sup, *port))
            co_return co_await respawn_or_show_error(app, sup, next_port(*port));
        logger().info("supervisor: sidecar recovered (transient probe failure)");
        sup.healthy = true;
        sup.set_url(url);
        navigate_window_to(*app.window, url);
    }
    // Any successful round resets the count, so only failures in a row lead to a restart.
    sup.consecutive_failures = 0;
}

} // namespace

platform::Task<std::expected<void, std::string>> respawn_sidecar(const ShellHandle& app,
                                                                 SidecarSupervisor& sup) {
    // Restarts on the current launch port, falling back to preferred_port.
    co_return co_await start_on_own_port(app, sup, sup.launch_port().value_or(preferred_port));
}

platform::Task<void> supervisor_loop(ShellHandle app, std::shared_ptr<SidecarSupervisor> sup) {
    co_await first_phase(app, *sup);
    // Never returns on its own; the loop ends only when its task is cancelled.
    for (;;)
        co_await round(app, *sup);
}

void start_supervisor(platform::Runtime& runtime, ShellHandle app,
                      std::shared_ptr<SidecarSupervisor> sup) {
    auto task = runtime.spawn("supervisor_loop",
                              [app = std::move(app), sup]() { return supervisor_loop(app, sup); });
    // The handle is stored so that shutdown_sidecar can cancel the loop before killing the server.
    sup->set_supervisor_task(std::move(task));
}

} // namespace orvex::sidecar
