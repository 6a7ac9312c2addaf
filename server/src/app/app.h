#pragma once
// Everything a request may need, built once at start-up: the repositories and services every
// route module takes its share of (app/routes.cpp), the router and the console's files.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>

#include "agents/agents_repo.h"
#include "agents/runtime/runtime.h"
#include "approvals/approvals_repo.h"
#include "auth/keys.h"
#include "auth/sessions.h"
#include "auth/throttle.h"
#include "auth/tokens_repo.h"
#include "auth/totp.h"
#include "auth/users_repo.h"
#include "chat/service.h"
#include "cli/options.h"
#include "http/router.h"
#include "http/static_files.h"
#include "live/event_bus.h"
#include "packs/packs_repo.h"
#include "pipelines/drafts_repo.h"
#include "pipelines/pipelines_repo.h"
#include "plugins/plugin_service.h"
#include "schedules/clock.h"
#include "schedules/firing.h"
#include "schedules/schedules_repo.h"
#include "settings/settings_repo.h"
#include "store/db.h"
#include "system/activity_repo.h"
#include "system/dashboard.h"
#include "templates/templates_repo.h"
#include "topics/publisher.h"
#include "topics/topics_repo.h"
#include "trajectories/trajectories_repo.h"
#include "uploads/uploads_repo.h"

namespace orvex {

class App {
public:
    static std::expected<std::unique_ptr<App>, std::string>
    create(const cli::Options& opts, const std::filesystem::path& exe_dir);

    cli::Options options;
    std::uint16_t port = 0; // the bound port, set before the first request
    std::filesystem::path data_dir;
    std::unique_ptr<store::Db> db;
    auth::Keys keys;
    store::UsersRepo users;
    store::TokensRepo tokens;
    store::SettingsRepo settings;
    store::AgentsRepo agents;
    store::ActivityRepo activity;
    store::ApprovalsRepo approvals;
    store::PipelinesRepo pipelines;
    store::DraftsRepo drafts;
    store::TemplatesRepo templates;
    store::PacksRepo packs;
    plugins::PluginService plugins;
    store::TopicsRepo topics;
    store::SchedulesRepo schedules_repo;
    store::TrajectoriesRepo trajectories;
    // The schedules' clock (a manual one under ORVEX_NATIVE_TEST_CLOCK=1) and the firing that the
    // listener runs on its I/O context.
    std::unique_ptr<schedules::Clock> schedule_clock;
    schedules::ManualClock* test_clock = nullptr;
    std::unique_ptr<schedules::Firing> firing;
    auth::Sessions sessions;
    auth::Throttle throttle;
    auth::UsedCodeSteps used_codes;
    live::EventBus bus;
    system::Dashboard dashboard;
    topics::Publisher publisher;
    uploads::UploadsRepo uploads;
    chat::ChatService chat;
    http::Router router;
    http::StaticFiles statics;
    // Running agents; the listener runs its loop on its I/O context. Last, so it goes first.
    std::unique_ptr<agents::AgentRuntime> agent_runtime;

private:
    // The chat's clock: the schedules' one (manual in tests), once it exists.
    std::int64_t chat_now() const;
    App(const cli::Options& opts, std::unique_ptr<store::Db> database, auth::Keys k,
        std::filesystem::path console_dir);
};

// Registers every route module with the services it uses (app/routes.cpp).
void add_routes(App& app);

} // namespace orvex
