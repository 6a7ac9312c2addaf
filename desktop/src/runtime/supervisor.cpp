#include "runtime/supervisor.h"

#include <charconv>

#include "core/logging.h"
#include "core/port.h"
#include "core/text.h"
#include "core/url.h"

namespace orvex::sidecar {

std::shared_ptr<platform::Child> SidecarSupervisor::take_child() {
    std::lock_guard lock(child_mutex_);
    return std::exchange(child_, nullptr);
}

void SidecarSupervisor::set_child(std::shared_ptr<platform::Child> child) {
    std::lock_guard lock(child_mutex_);
    child_ = std::move(child);
}

std::optional<std::string> SidecarSupervisor::current_url() const {
    std::lock_guard lock(url_mutex_);
    return url_;
}

void SidecarSupervisor::set_url(std::string url) {
    std::lock_guard lock(url_mutex_);
    url_ = std::move(url);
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

// The port of the previous address, or the preferred one when it has none.
std::uint16_t port_of(const std::optional<std::string>& url) {
    const auto normal = url ? normalize_url(*url) : std::nullopt;
    if (!normal) return preferred_port;
    const auto parts = split_url(*normal);
    if (!parts || !parts->has_port) return preferred_port;
    const std::string_view digits = parts->port;
    unsigned port = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (ec != std::errc{} || port == 0 || port > 65535) return preferred_port;
    return static_cast<std::uint16_t>(port);
}

platform::Task<void> first_phase(const ShellHandle& app, SidecarSupervisor& sup) {
    const std::string url = sup.current_url().value_or("");
    const bool healthy =
        !url.empty() && co_await wait_for_health(url, app.timing.first_deadline, app.timing.health);
    WindowOps& window = *app.window;
    if (!window.exists()) co_return;
    if (healthy) {
        sup.healthy = true;
        sup.consecutive_failures = 0;
        navigate_window_to(window, url);
        window.show();
        window.focus();
    } else {
        render_startup_error(window);
        window.show();
    }
}

platform::Task<void> on_probe_failed(const ShellHandle& app, SidecarSupervisor& sup) {
    const std::uint32_t n = sup.consecutive_failures.fetch_add(1) + 1;
    if (sup.healthy && n == 1) {
        logger().warn("supervisor: sidecar probe failed (1/{}) — degrading", app.timing.dead_after);
        sup.healthy = false;
    }
    if (n < app.timing.dead_after) co_return;
    logger().warn("supervisor: sidecar confirmed dead after {} consecutive failures — respawning",
                  n);
    auto respawned = co_await respawn_sidecar(app, sup);
    if (!respawned) {
        logger().error("supervisor: respawn failed: {}", respawned.error());
        render_startup_error(*app.window);
        app.window->show();
    }
}

platform::Task<void> round(const ShellHandle& app, SidecarSupervisor& sup) {
    const auto pause = sup.healthy ? app.timing.healthy_pause : app.timing.degraded_pause;
    if (co_await sup.kick->wait_for(pause))
        logger().debug("supervisor: kicked — running immediate probe");
    const auto url = sup.current_url();
    if (!url) {
        auto respawned = co_await respawn_sidecar(app, sup);
        if (!respawned)
            logger().warn("supervisor: respawn failed (no current url): {}", respawned.error());
        co_return;
    }
    if (co_await probe_health(*url, app.timing.health.request_timeout)) {
        if (!sup.healthy) {
            logger().info("supervisor: sidecar recovered (transient probe failure)");
            sup.healthy = true;
            navigate_window_to(*app.window, *url);
        }
        sup.consecutive_failures = 0;
    } else {
        co_await on_probe_failed(app, sup);
    }
}

} // namespace

platform::Task<std::expected<void, std::string>> respawn_sidecar(const ShellHandle& app,
                                                                 SidecarSupervisor& sup) {
    if (auto old = sup.take_child()) (void)old->kill();
    const std::uint16_t preferred = port_of(sup.current_url());
    const std::uint16_t port = pick_free_port(preferred).value_or(preferred);
    const std::string url = base_url(port);
    logger().info("supervisor: respawning sidecar on {}", url);
    auto child = app.spawn(port);
    if (!child) co_return std::unexpected(child.error());
    sup.set_child(std::move(*child));
    sup.set_url(url);
    if (!co_await wait_for_health(url, app.timing.restart_deadline, app.timing.health))
        co_return std::unexpected("respawned sidecar did not become healthy in " +
                                  format_duration(app.timing.restart_deadline));
    sup.healthy = true;
    sup.consecutive_failures = 0;
    navigate_window_to(*app.window, url);
    app.window->show();
    app.window->focus();
    logger().info("supervisor: respawn successful");
    co_return std::expected<void, std::string>{};
}

platform::Task<void> supervisor_loop(ShellHandle app, std::shared_ptr<SidecarSupervisor> sup) {
    co_await first_phase(app, *sup);
    for (;;)
        co_await round(app, *sup);
}

void start_supervisor(platform::Runtime& runtime, ShellHandle app,
                      std::shared_ptr<SidecarSupervisor> sup) {
    auto task = runtime.spawn("supervisor_loop",
                              [app = std::move(app), sup]() { return supervisor_loop(app, sup); });
    sup->set_supervisor_task(std::move(task));
}

} // namespace orvex::sidecar
