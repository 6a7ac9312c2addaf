#pragma once
// Everything a request may need, built once at start-up and shared by the route modules.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "auth/keys.h"
#include "auth/sessions.h"
#include "auth/throttle.h"
#include "chat/service.h"
#include "cli/options.h"
#include "http/router.h"
#include "http/static_files.h"
#include "live/event_bus.h"
#include "schedules/firing.h"
#include "system/activity_repo.h"
#include "agents/agents_repo.h"
#include "approvals/approvals_repo.h"
#include "store/db.h"
#include "schedules/schedules_repo.h"
#include "settings/settings_repo.h"
#include "auth/tokens_repo.h"
#include "topics/topics_repo.h"
#include "trajectories/trajectories_repo.h"
#include "auth/users_repo.h"

namespace orvex {

class App {
public:
    static std::expected<std::unique_ptr<App>, std::string> create(const cli::Options& opts,
                                                                   const std::filesystem::path& exe_dir);

    cli::Options options;
    std::uint16_t port = 0;  // the bound port, set before the first request
    std::filesystem::path data_dir;
    std::unique_ptr<store::Db> db;
    auth::Keys keys;
    store::UsersRepo users;
    store::TokensRepo tokens;
    store::SettingsRepo settings;
    store::AgentsRepo agents;
    store::ActivityRepo activity;
    store::ApprovalsRepo approvals;
    store::TopicsRepo topics;
    store::SchedulesRepo schedules_repo;
    store::TrajectoriesRepo trajectories;
    // Set by the schedules module; the listener runs its loop on the I/O context.
    std::unique_ptr<schedules::Clock> schedule_clock;
    std::unique_ptr<schedules::Firing> firing;
    auth::Sessions sessions;
    auth::Throttle throttle;
    live::EventBus bus;
    chat::ChatService chat;
    http::Router router;
    http::StaticFiles statics;

    nlohmann::json stats();
    // Tells every live client the new agent list and counters.
    void publish_agents_changed();

private:
    App(const cli::Options& opts, std::unique_ptr<store::Db> database, auth::Keys k,
        std::filesystem::path console_dir);
};

// One function per route module.
void add_auth_routes(App& app);
void add_twofactor_routes(App& app);
void add_system_routes(App& app);
void add_updates_routes(App& app);
void add_settings_routes(App& app);
void add_agents_routes(App& app);
void add_approvals_routes(App& app);
void add_cluster_routes(App& app);
void add_pipelines_routes(App& app);
void add_pipeline_files_routes(App& app);
void add_plugins_routes(App& app);
void add_connectors_routes(App& app);
void add_packs_routes(App& app);
void add_topics_routes(App& app);
void add_schedules_routes(App& app);
void add_trajectories_routes(App& app);
void add_templates_routes(App& app);

}  // namespace orvex
