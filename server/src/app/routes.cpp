// The one place that hands every route module the services it uses.
#include "agents/agent_actions_routes.h"
#include "agents/agent_detail_routes.h"
#include "agents/agents_routes.h"
#include "agents/catalog_routes.h"
#include "agents/metrics/metrics_routes.h"
#include "agents/state/state_routes.h"
#include "app/app.h"
#include "approvals/approvals_routes.h"
#include "audit/audit_routes.h"
#include "auth/auth_routes.h"
#include "chat/chat_routes.h"
#include "cluster/cluster_routes.h"
#include "connectors/connectors_routes.h"
#include "packs/packs_routes.h"
#include "pipelines/pipelines_routes.h"
#include "plugins/plugins_routes.h"
#include "schedules/runtime.h"
#include "schedules/schedules_routes.h"
#include "settings/settings_routes.h"
#include "system/system_routes.h"
#include "templates/templates_routes.h"
#include "topics/topics_routes.h"
#include "trajectories/trajectories_routes.h"
#include "updates/updates_routes.h"
#include "uploads/uploads_routes.h"

namespace orvex {

void add_routes(App& app) {
    auto& r = app.router;
    // The auth and two-factor routes share one AuthDeps.
    const AuthDeps auth{app.users, app.sessions, app.throttle, app.keys, app.used_codes};
    add_auth_routes(r, auth);
    add_twofactor_routes(r, auth);
    add_system_routes(r, app.dashboard, app.activity, app.topics);
    add_updates_routes(r, app.data_dir / "updates");
    add_settings_routes(r, app.settings, app.users, app.keys);
    // One AuditRepo over the shared Db goes to the audit, agents, agent action and agent detail
    // routes, so they all write to the same log.
    const audit::AuditRepo audit_log(*app.db);
    add_audit_routes(r, audit_log);
    add_agents_routes(r, app.agents, app.activity, app.dashboard, agents::RevisionsRepo(*app.db),
                      audit_log);
    // The runtime must exist before the action, detail and metrics routes below, since they
    // dereference agent_runtime.
    app.agent_runtime = std::make_unique<agents::AgentRuntime>(
        agents::RuntimeDeps{*app.db, app.agents, app.activity, app.dashboard, app.settings,
                            app.keys, app.publisher, app.bus});
    add_agent_actions_routes(
        r, {app.agents, app.activity, app.dashboard, *app.agent_runtime, audit_log});
    add_agent_detail_routes(r,
                            {*app.db, app.agents, app.activity, app.dashboard, *app.agent_runtime,
                             app.settings, app.keys, app.pipelines, audit_log});
    add_agent_catalog_routes(r, *app.db, app.settings);
    add_agent_state_routes(r, {*app.db, app.agents});
    // Streaming metrics come from the runtime rather than from storage.
    add_streaming_metrics_routes(r, {app.agents, app.agent_runtime->metrics()});
    add_approvals_routes(r, app.approvals);
    add_cluster_routes(r, app.agents, app.port);

    // One PipelinesDeps serves both the pipeline and pipeline file routes; its third member
    // bundles the agent services with a fresh RevisionsRepo.
    const PipelinesDeps pipelines{
        app.pipelines,
        app.drafts,
        {app.agents, app.activity, app.dashboard, agents::RevisionsRepo(*app.db)},
        app.bus};
    add_pipelines_routes(r, pipelines);
    add_pipeline_files_routes(r, pipelines);
    add_plugins_routes(r, app.plugins);
    add_connectors_routes(r);
    add_packs_routes(r, app.packs, app.plugins);
    add_topics_routes(r, app.topics, app.publisher);

    // Moving the runtime's clock into app.schedule_clock switches App::chat_now from the wall
    // clock to this clock.
    auto runtime = schedules::make_runtime(app.schedules_repo, app.publisher);
    app.schedule_clock = std::move(runtime.clock);
    app.test_clock = runtime.test_clock;
    app.firing = std::move(runtime.firing);
    // Dereferencing schedule_clock and firing assumes make_runtime always supplies both;
    // test_clock is passed as it is and may be null.
    add_schedules_routes(
        r, {app.schedules_repo, app.pipelines, *app.schedule_clock, *app.firing, app.test_clock});

    add_trajectories_routes(r, app.trajectories);
    add_templates_routes(r, app.templates);
    add_chat_routes(r, app.chat);
    add_uploads_routes(r, app.uploads);
}

} // namespace orvex
