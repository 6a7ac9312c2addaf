/*
 * Assembles and runs the desktop shell. run() starts logging, prepares the CA environment, builds
 * the configuration on a large-stack thread, then registers single-instance handling, the
 * facilities, a per-web-view hook (scheme, bridge, navigation policy), the setup hook and the
 * run-event handler, and hands control to app.run. One SidecarSupervisor is shared by shared_ptr
 * among all these callbacks. Setup spawns the server and gives the child to the supervisor. Second
 * launches and window focus notify its kick, and exit shuts it down. The bridge and the navigation
 * policy ask the supervisor for the server URL on each check rather than fixing it once.
 */
#include "app/app.h"

#include <cstdio>
#include <cstdlib>
#include <pthread.h>

#include "config/app_config.h"
#include "core/logging.h"
#include "core/paths.h"
#include "core/port.h"
#include "platform/application.h"
#include "platform/bridge.h"
#include "platform/commands.h"
#include "platform/navigation.h"
#include "platform/scheme.h"
#include "platform/updater_facility.h"
#include "runtime/launch.h"
#include "runtime/output_log.h"
#include "runtime/shutdown.h"
#include "runtime/supervisor.h"
#include "tray/tray.h"
#include "update/command_bindings.h"
#include "update/guard.h"
#include "update/http.h"
#include "update/semver.h"

namespace orvex {
namespace {

using sidecar::SidecarSupervisor;

// log::get creates the shell target's logger on first use and returns the same one on later calls.
spdlog::logger& logger() {
    return log::get(log::shell);
}

// The application context: the fixed configuration, checked once.
struct Context {
    const config::AppConfig* config = nullptr;
    std::string error;
};

// Thread entry for build_context_on_large_stack: fills the Context it receives as void*, recording
// an error text when the configured version is not semver. The returned value is ignored by the
// join.
void* build_context(void* out) {
    auto* ctx = static_cast<Context*>(out);
    ctx->config = &config::app_config();
    if (auto version = update::parse_semver(ctx->config->identity.version); !version)
        ctx->error = "the configured version \"" + std::string(ctx->config->identity.version) +
                     "\" is not a semantic version: " + version.error();
    return nullptr;
}

// Built on a thread with an 8 MiB stack, as the context's generated tables may be deep.
const config::AppConfig& build_context_on_large_stack() {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 8 * 1024 * 1024);
    Context ctx;
    pthread_t thread;
    if (pthread_create(&thread, &attr, build_context, &ctx) != 0) {
        std::fputs("fatal: could not create a thread with an 8 MiB stack to build the application "
                   "context\n",
                   stderr);
        std::abort();
    }
    // Joining before reading ctx makes the thread's writes visible here. ctx lives in this frame,
    // so the thread must finish before the function returns.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    if (!ctx.error.empty()) {
        std::fprintf(stderr, "fatal: building the application context failed: %s\n",
                     ctx.error.c_str());
        // Exit status 101 marks a bad configuration, apart from the abort taken when the thread
        // cannot be created.
        std::exit(101);
    }
    // The pointer is the object config::app_config() returned, not a part of ctx, so the reference
    // stays usable after ctx is gone.
    return *ctx.config;
}

// Raises the main window only if it exists, but always notifies the supervisor's kick.
void on_second_launch(platform::Application& app, SidecarSupervisor& sup) {
    auto window = app.window("main");
    if (window->exists()) {
        window->show();
        window->unminimize();
        window->focus();
    }
    sup.kick->notify();
}

// Called for the tray and again for the page commands; each call starts from the defaults.
update::UpdateSettings update_settings() {
    update::UpdateSettings settings = update::default_update_settings();
#ifdef ORVEX_AUTOMATION
    // Test builds only: end-to-end tests point the updater at their own local endpoint and key.
    if (const char* endpoint = std::getenv("ORVEX_TEST_UPDATE_ENDPOINT"))
        settings.endpoints = {endpoint};
    if (const char* key = std::getenv("ORVEX_TEST_UPDATE_PUBKEY")) settings.pubkey = key;
#endif
    return settings;
}

std::expected<void, std::string> setup(platform::Application& app, const config::AppConfig& config,
                                       const std::shared_ptr<SidecarSupervisor>& sup) {
    const std::string version(config.identity.version);
    const std::filesystem::path data_dir = orvex_data_dir();
    // Runs before the server is spawned, with the guard directory under the data directory and the
    // running version.
    update::reconcile_on_boot(data_dir / "update-guard", version);

    // When pick_free_port has no port to give, the preferred port itself is used.
    const std::uint16_t port =
        sidecar::pick_free_port(sidecar::preferred_port).value_or(sidecar::preferred_port);
    const std::string url = sidecar::base_url(port);
    // "JVM sidecar" in these lines although the server is native: the platform's log readers match
    // them.
    logger().info("Orvex Desktop: spawning JVM sidecar on {}", url);

    // The data directory is passed as a function, evaluated by the spawn rather than fixed here.
    sidecar::LaunchEnv env{resource_dir, [] { return orvex_data_dir(); },
                           sidecar::server_output_sink(log_dir(current_data_dir_inputs()))};
    // The spawn lambda copies env, so the handle can start the server again after setup's locals
    // are gone.
    sidecar::ShellHandle handle{
        app.window("main"), [env](std::uint16_t p) { return sidecar::spawn_sidecar(env, p); }, {}};
    // A failed spawn is only logged: setup still builds the tray and starts the supervisor, which
    // then has no child.
    if (auto child = handle.spawn(port)) {
        sup->set_child(std::move(*child));
        sup->set_launch_port(port); // the address is trusted once the supervisor has checked it
    } else {
        logger().error("Orvex Desktop: failed to spawn JVM sidecar: {}", child.error());
    }
    // Tray failure is the only error setup returns, and it skips starting the supervisor.
    if (auto tray = tray::build_tray(app, sup, update_settings()); !tray)
        return std::unexpected(tray.error());
    // The handle is moved in after the child and launch port are set on the supervisor.
    sidecar::start_supervisor(app.runtime(), std::move(handle), sup);
    return {};
}

// Built once by run and shared by every web view: core commands, then update commands, then the
// updater facility.
platform::CommandTable page_commands(platform::Runtime& runtime) {
    platform::CommandTable table = platform::command_table(runtime);
    update::add_update_commands(table, update_settings(), runtime);
    platform::add_updater_facility(table); // the console's fallback, through the same guard
    return table;
}

void on_run_event(platform::Application& app, const platform::RunEvent& event,
                  SidecarSupervisor& sup) {
    switch (event.kind) {
    case platform::RunEventKind::exit_requested:
    // Both exit events take the same path, shutting the server down and hiding the tray.
    case platform::RunEventKind::exit:
        sidecar::shutdown_sidecar(sup);
        tray::hide_tray(app);
        break;
    case platform::RunEventKind::window_focused:
        sup.kick->notify();
        break;
    }
}

} // namespace

void run() {
    // Logging comes first, so every later step can log.
    log::init();
    update::ensure_ca_environment(); // before other threads read the environment
    // Without a log directory, records go to standard error only.
    if (auto dir = log_dir(current_data_dir_inputs())) log::add_file(*dir, "orvex-desktop.log");
    auto sup = std::make_shared<SidecarSupervisor>();
    const config::AppConfig& config = build_context_on_large_stack();
    // Static so that the callbacks can use app without capturing it and it outlives every callback
    // registered below.
    static platform::Application app(config);

    // The data directory's path is the key that identifies one instance.
    app.set_single_instance(orvex_data_dir().string(),
                            [sup](platform::SecondLaunch) { on_second_launch(app, *sup); });
    for (const char* facility : {"child-process", "notification", "dialog", "opener", "updater"})
        app.add_facility(facility);
    // Runs for each web view created; the command table is built once here and copied into the
    // callback.
    app.on_web_view_created([table = page_commands(app.runtime()), sup](WebKitWebContext* context,
                                                                        WebKitWebView* view,
                                                                        const std::string& label) {
        bundle::register_scheme(context);
        // Pages are trusted only on the origin of the server this shell launched, as it is now.
        const bridge::ServerUrl server_url = [sup] { return sup->current_url(); };
        bridge::install(view, label, table, server_url);
        platform::install_navigation_policy(view, server_url);
    });
    // config refers to the object returned by app_config, not a local of this function, so
    // capturing it by reference outlives run's setup stage.
    app.set_setup([sup, &config] { return setup(app, config, sup); });
    // Declared noreturn in the header, so run ends inside app.run.
    app.run([sup](const platform::RunEvent& event) { on_run_event(app, event, *sup); });
}

} // namespace orvex
