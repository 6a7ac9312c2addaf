/*
 * Registers the version, stats and events routes. events joins the newest activity rows with topic
 * statistics taken at the current time.
 */
#include "system/system_routes.h"

#include <algorithm>
#include <charconv>

#include "build_info.h"
#include "http/answers.h"
#include "util/time.h"

namespace orvex {
namespace {

using http::Access;
using http::Request;
using http::Response;

std::int64_t int_query(const Request& req, const std::string& name, std::int64_t fallback,
                       std::int64_t lo, std::int64_t hi) {
    auto text = req.query_value(name);
    std::int64_t v = fallback;
    // If the text does not start with a number, the fallback stays; a leading number is read up to
    // the first non-digit. So for limit, "abc" gives 50 and "12x" gives 12. The clamp then turns
    // "0" into 1 and "9999" into 500.
    if (!text.empty()) std::from_chars(text.data(), text.data() + text.size(), v);
    return std::clamp(v, lo, hi);
}

Response version() {
    return Response::json(
        200,
        {{"version", build::version}, {"dev", build::dev}, {"buildTimestamp", build::timestamp}});
}

Response events(store::ActivityRepo& activity, store::TopicsRepo& topics, const Request& req) {
    auto list = activity.recent(int_query(req, "limit", 50, 1, 500));
    if (!list) return http::storage_failure("Could not read events", list.error());
    // Either storage failure ends the request, so a partial answer is never sent.
    auto stats = topics.stats(now_ms());
    if (!stats) return http::storage_failure("Could not read topic statistics", stats.error());
    return Response::json(200, {{"events", *list}, {"topics", *stats}});
}

} // namespace

void add_system_routes(http::Router& r, system::Dashboard& dashboard, store::ActivityRepo& activity,
                       store::TopicsRepo& topics) {
    r.add("GET", "/api/orvex/version", Access::Public, [](Request&) { return version(); });
    r.add("GET", "/api/orvex/stats", Access::User,
          [&dashboard](Request&) { return Response::json(200, dashboard.stats()); });
    r.add("GET", "/api/orvex/events", Access::User,
          [&activity, &topics](Request& q) { return events(activity, topics, q); });
}

} // namespace orvex
