// Version, dashboard counters and activity.
#include <charconv>

#include "build_info.h"
#include "app/app.h"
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
    if (!text.empty()) std::from_chars(text.data(), text.data() + text.size(), v);
    return std::clamp(v, lo, hi);
}

Response version() {
    return Response::json(200, {{"version", build::version},
                                {"dev", build::dev},
                                {"buildTimestamp", build::timestamp}});
}

Response events(App& app, const Request& req) {
    auto list = app.activity.recent(int_query(req, "limit", 50, 1, 500));
    if (!list) return Response::error(500, "Could not read events");
    auto topics = app.topics.stats(now_ms());
    if (!topics) return Response::error(500, "Could not read topic statistics");
    return Response::json(200, {{"events", *list}, {"topics", *topics}});
}

}  // namespace

void add_system_routes(App& app) {
    auto& r = app.router;
    r.add("GET", "/api/orvex/version", Access::Public, [](Request&) { return version(); });
    r.add("GET", "/api/orvex/stats", Access::User,
          [&app](Request&) { return Response::json(200, app.stats()); });
    r.add("GET", "/api/orvex/events", Access::User, [&app](Request& q) { return events(app, q); });
}

}  // namespace orvex
