/*
 * HTTP handlers for trajectories: a pipeline's recent summaries, one trajectory with its hops, and
 * replay, which records a copy of a stored trajectory under a chosen mode. Each route captures the
 * repository by reference, so the repository must outlive the router.
 */
#include "trajectories/trajectories_routes.h"

#include <algorithm>
#include <charconv>

#include "http/answers.h"
#include "util/json_body.h"
#include "util/time.h"

namespace orvex {
namespace {

using http::Access;
using http::Request;
using http::Response;
using nlohmann::json;

// The limit defaults to 200 and is clamped to 1..1000.
Response list(store::TrajectoriesRepo& repo, const Request& req) {
    auto text = req.query_value("limit");
    std::int64_t limit = 200;
    // from_chars leaves limit unchanged when nothing parses, so "abc" keeps 200, and it stops at
    // the first non-digit, so "5x" gives 5.
    if (!text.empty()) std::from_chars(text.data(), text.data() + text.size(), limit);
    auto rows =
        repo.list(req.params.at("id"), static_cast<int>(std::clamp<std::int64_t>(limit, 1, 1000)));
    if (!rows) return http::storage_failure("Could not read trajectories", rows.error());
    return Response::json(200, {{"trajectories", *rows}});
}

Response get(store::TrajectoriesRepo& repo, const Request& req) {
    auto t = repo.get(req.params.at("trajectoryId"));
    if (!t) return http::storage_failure("Could not read the trajectory", t.error());
    if (!*t) return Response::error(404, "No trajectory with that id");
    return Response::json(200, **t);
}

// The stand-in replays by recording the same hops again under the chosen mode.
Response replay(store::TrajectoriesRepo& repo, const Request& req) {
    auto body = http::read_json_object(req);
    if (!body) return body.error();
    const auto mode = str_member(*body, "mode");
    // Only the two exact lower-case modes pass; an absent mode is refused as well.
    if (mode != "mocked" && mode != "live")
        return Response::error(400, "Replay mode must be \"mocked\" or \"live\"");
    auto in = repo.input(req.params.at("trajectoryId"));
    if (!in) return http::storage_failure("Could not read the trajectory", in.error());
    if (!*in) return Response::error(404, "No trajectory with that id");
    (*in)->replay_mode = mode;
    // record assigns a new id, so the original trajectory stays as it was and the answer names the
    // new one.
    auto id = repo.record(**in, now_ms());
    if (!id) return http::storage_failure("Could not record the replay", id.error());
    return Response::json(200, {{"replayTrajectoryId", *id}});
}

} // namespace

void add_trajectories_routes(http::Router& r, store::TrajectoriesRepo& repo) {
    // The {id} here is a pipeline id, passed to list as the pipeline_id filter.
    r.add("GET", "/api/orvex/pipeline-trajectories/{id}", Access::User,
          [&repo](Request& q) { return list(repo, q); });
    r.add("GET", "/api/orvex/trajectories/{trajectoryId}", Access::User,
          [&repo](Request& q) { return get(repo, q); });
    r.add("POST", "/api/orvex/trajectories/{trajectoryId}/replay", Access::User,
          [&repo](Request& q) { return replay(repo, q); });
}

} // namespace orvex
