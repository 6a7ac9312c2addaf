#pragma once
// Pipelines: the document, its lifecycle (deploy, stop), saved versions, live metrics and the
// graph the monitor joins with agents; the canvas's server draft and YAML import and export.
#include "http/router.h"
#include "live/event_bus.h"
#include "pipelines/drafts_repo.h"
#include "pipelines/pipeline_agents.h"
#include "pipelines/pipelines_repo.h"

namespace orvex {

struct PipelinesDeps {
    store::PipelinesRepo& pipelines;
    store::DraftsRepo& drafts;
    PipelineAgents agents; // the drawing's agent boxes become server agents
    live::EventBus& bus;   // lifecycle changes are pushed to live clients as metrics
};

void add_pipelines_routes(http::Router& router, const PipelinesDeps& deps);
// The draft and the YAML files.
void add_pipeline_files_routes(http::Router& router, const PipelinesDeps& deps);

} // namespace orvex
