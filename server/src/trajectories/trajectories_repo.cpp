/*
 * Stores each trajectory as one row, with its hops serialized as JSON text, and reads it back in
 * three shapes: summaries for a pipeline's timeline, one full trajectory, and a TrajectoryInput
 * for recording again. record makes a fresh id on every call, so recording the same input twice,
 * as replay does, adds a second row and leaves the first one untouched.
 */
#include "trajectories/trajectories_repo.h"

#include "util/ids.h"

namespace orvex::store {
namespace {

// The summary leaves out hops and replay mode, so listing many trajectories stays small.
nlohmann::json summary(const Row& r) {
    return {{"trajectoryId", r.str("id")},        {"pipelineId", r.str("pipeline_id")},
            {"eventId", r.str("event_id")},       {"outcome", r.str("outcome")},
            {"durationMs", r.i64("duration_ms")}, {"createdAt", r.i64("created_ms")}};
}

} // namespace

Result<std::string> TrajectoriesRepo::record(const TrajectoryInput& in, std::int64_t now_ms) {
    const auto id = new_uuid();
    // Hops are dumped to JSON text, and a missing replay mode is stored as NULL.
    auto ok = db_.exec("INSERT INTO trajectories(id, pipeline_id, event_id, outcome, duration_ms, "
                       "replay_mode, hops, "
                       "created_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                       {id, in.pipeline_id, in.event_id, in.outcome, in.duration_ms,
                        in.replay_mode ? Value{*in.replay_mode} : Value{nullptr}, in.hops.dump(),
                        now_ms});
    if (!ok) return std::unexpected(ok.error());
    return id;
}

Result<nlohmann::json> TrajectoriesRepo::list(const std::string& pipeline_id, int limit) {
    // The inner query picks the newest `limit` rows by created_ms and then rowid, and the outer
    // query reverses them to oldest first; rowid is aliased as r so the outer ORDER BY can still
    // break ties. For example, 300 rows with limit 200 give the latest 200, oldest of those first.
    auto rows =
        db_.query("SELECT * FROM (SELECT *, rowid AS r FROM trajectories WHERE pipeline_id = ? "
                  "ORDER BY created_ms DESC, rowid DESC LIMIT ?) ORDER BY created_ms, r",
                  {pipeline_id, static_cast<std::int64_t>(limit)});
    if (!rows) return std::unexpected(rows.error());
    auto out = nlohmann::json::array();
    for (const auto& r : *rows)
        out.push_back(summary(r));
    return out;
}

Result<std::optional<nlohmann::json>> TrajectoriesRepo::get(const std::string& id) {
    auto rows = db_.query("SELECT * FROM trajectories WHERE id = ?", {id});
    if (!rows) return std::unexpected(rows.error());
    if (rows->empty()) return std::optional<nlohmann::json>{};
    const auto& r = rows->front();
    auto out = summary(r);
    // Parsing with exceptions off yields a discarded value on bad text; the is_array check then
    // makes any non-array or bad text an empty array.
    auto hops = nlohmann::json::parse(r.str("hops"), nullptr, false);
    out["hops"] = hops.is_array() ? hops : nlohmann::json::array();
    out["replayMode"] =
        r.is_null("replay_mode") ? nlohmann::json() : nlohmann::json(r.str("replay_mode"));
    return std::optional<nlohmann::json>{out};
}

Result<std::optional<TrajectoryInput>> TrajectoriesRepo::input(const std::string& id) {
    auto rows = db_.query("SELECT * FROM trajectories WHERE id = ?", {id});
    if (!rows) return std::unexpected(rows.error());
    if (rows->empty()) return std::optional<TrajectoryInput>{};
    const auto& r = rows->front();
    // Uses the same fallback as get, so a replay of a row with unreadable hops records an empty
    // hop list.
    auto hops = nlohmann::json::parse(r.str("hops"), nullptr, false);
    return std::optional<TrajectoryInput>{TrajectoryInput{
        r.str("pipeline_id"), r.str("event_id"), r.str("outcome"), r.i64("duration_ms"),
        hops.is_array() ? hops : nlohmann::json::array(),
        r.is_null("replay_mode") ? std::nullopt : std::optional(r.str("replay_mode"))}};
}

} // namespace orvex::store
