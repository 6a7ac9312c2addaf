#pragma once
// Version, dashboard counters and activity.
#include "http/router.h"
#include "system/activity_repo.h"
#include "system/dashboard.h"
#include "topics/topics_repo.h"

namespace orvex {

void add_system_routes(http::Router& router, system::Dashboard& dashboard,
                       store::ActivityRepo& activity, store::TopicsRepo& topics);

} // namespace orvex
