// Trajectories: a pipeline's recent ones for the monitor's timeline, one with its hops, replay.
#include <algorithm>
#include <charconv>

#include "app/app.h"
#include "util/json_body.h"
#include "util/time.h"

namespace orvex {
namespace {

using http::Access;
using http::Request;
using http::Response;
using nlohmann::json;

Response list(App& app, const Request& req) {
    auto text = req.query_value("limit");
    std::int64_t limit = 200;
    if (!text.empty()) std::from_chars(text.data(), text.data() + text.size(), limit);
    auto rows = app.trajectories.list(req.params.at("id"), static_cast<int>(std::clamp<std::int64_t>(limit, 1, 1000)));
    if (!rows) return Response::error(500, "Could not read trajectories");
    return Response::json(200, {{"trajectories", *rows}});
}

Response get(App& app, const Request& req) {
    auto t = app.trajectories.get(req.params.at("trajectoryId"));
    if (!t) return Response::error(500, "Could not read the trajectory");
    if (!*t) return Response::error(404, "No trajectory with that id");
    return Response::json(200, **t);
}

// The stand-in replays by recording the same hops again under the chosen mode.
Response replay(App& app, const Request& req) {
    auto body = parse_json_object(req.body);
    if (!body) return Response::error(400, body.error());
    const auto mode = str_member(*body, "mode");
    if (mode != "mocked" && mode != "live") return Response::error(400, "Replay mode must be \"mocked\" or \"live\"");
    auto in = app.trajectories.input(req.params.at("trajectoryId"));
    if (!in) return Response::error(500, "Could not read the trajectory");
    if (!*in) return Response::error(404, "No trajectory with that id");
    (*in)->replay_mode = mode;
    auto id = app.trajectories.record(**in, now_ms());
    if (!id) return Response::error(500, "Could not record the replay");
    return Response::json(200, {{"replayTrajectoryId", *id}});
}

}  // namespace

void add_trajectories_routes(App& app) {
    auto& r = app.router;
    r.add("GET", "/api/orvex/pipeline-trajectories/{id}", Access::User, [&app](Request& q) { return list(app, q); });
    r.add("GET", "/api/orvex/trajectories/{trajectoryId}", Access::User, [&app](Request& q) { return get(app, q); });
    r.add("POST", "/api/orvex/trajectories/{trajectoryId}/replay", Access::User,
          [&app](Request& q) { return replay(app, q); });
}

}  // namespace orvex
