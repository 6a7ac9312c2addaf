#pragma once
// Schedules: create (timing checked, nothing stored on bad input), list, delete, pause, resume.
// Each due schedule publishes its payload to its topic from the firing loop.
#include "http/router.h"
#include "pipelines/pipelines_repo.h"
#include "schedules/clock.h"
#include "schedules/firing.h"
#include "schedules/schedules_repo.h"

namespace orvex {

struct SchedulesDeps {
    store::SchedulesRepo& repo;
    store::PipelinesRepo& pipelines; // a schedule may name the pipeline it feeds
    const schedules::Clock& clock;
    schedules::Firing& firing;
    schedules::ManualClock* test_clock; // non-null: POST /api/orvex/test/clock moves it
};

void add_schedules_routes(http::Router& router, const SchedulesDeps& deps);

} // namespace orvex
