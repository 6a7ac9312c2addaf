#include "app/app.h"

#include <sys/stat.h>

#include <spdlog/spdlog.h>

#include "store/migrate.h"
#include "util/time.h"

namespace orvex {
namespace fs = std::filesystem;

App::App(const cli::Options& opts, std::unique_ptr<store::Db> database, auth::Keys k,
         fs::path console_dir)
    : options(opts),
      data_dir(opts.data_dir),
      db(std::move(database)),
      keys(std::move(k)),
      users(*db),
      tokens(*db),
      settings(*db),
      agents(*db),
      activity(*db),
      approvals(*db),
      topics(*db),
      schedules_repo(*db),
      trajectories(*db),
      sessions(users, tokens, keys),
      chat(agents, activity, [this] { publish_agents_changed(); }),
      statics(std::move(console_dir)) {
    router.set_authenticator(
        [this](std::string_view token) { return sessions.authenticate(token); });
}

std::expected<std::unique_ptr<App>, std::string> App::create(const cli::Options& opts,
                                                             const fs::path& exe_dir) {
    std::error_code ec;
    fs::create_directories(opts.data_dir, ec);
    if (ec) return std::unexpected("cannot create data directory " + opts.data_dir.string());
    if (opts.plugins_dir) fs::create_directories(*opts.plugins_dir, ec);
    auto keys = auth::Keys::load_or_create(opts.data_dir);
    if (!keys) return std::unexpected(keys.error());
    auto db = store::Db::open(opts.data_dir / "orvex.db");
    if (!db) return std::unexpected(db.error());
    auto version = store::migrate(**db);
    if (!version) return std::unexpected(version.error());
    ::chmod((opts.data_dir / "orvex.db").c_str(), 0600);
    auto console = http::resolve_console_dir(opts.console_dir, exe_dir);
    std::unique_ptr<App> app(new App(opts, std::move(*db), std::move(*keys), console));
    for (auto add : {add_auth_routes, add_twofactor_routes, add_system_routes, add_updates_routes, add_settings_routes,
                     add_agents_routes, add_approvals_routes, add_cluster_routes,
                     add_pipelines_routes, add_pipeline_files_routes, add_plugins_routes,
                     add_connectors_routes,
                     add_packs_routes, add_topics_routes, add_schedules_routes,
                     add_trajectories_routes, add_templates_routes}) {
        add(*app);
    }
    spdlog::info("schema version {}, console from {}", *version, console.string());
    return app;
}

nlohmann::json App::stats() {
    const auto day_start = now_ms() - now_ms() % (24LL * 3600 * 1000);
    return {{"activeAgents", agents.count_running().value_or(0)},
            {"eventsToday", activity.count_since(day_start).value_or(0)},
            {"notificationsSent", activity.count_since(day_start, "notification").value_or(0)}};
}

void App::publish_agents_changed() {
    if (auto list = agents.list()) bus.publish("agents", *list);
    bus.publish("stats", stats());
}

}  // namespace orvex
