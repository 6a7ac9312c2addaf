/*
 * Stores schedules in the schedules table and reads them back in two forms: camelCase JSON for the
 * API, or StoredSchedule for the firing path. due and earliest_due consider only active rows with
 * a non-null next_run_ms. Once mark_fired stores a NULL next run, the schedule no longer fires.
 */
#include "schedules/schedules_repo.h"

#include "util/ids.h"

namespace orvex::store {
namespace {

// An empty optional becomes SQL NULL.
Value opt(const std::optional<std::string>& v) {
    return v ? Value{*v} : Value{nullptr};
}
Value opt(const std::optional<std::int64_t>& v) {
    return v ? Value{*v} : Value{nullptr};
}

// The number flag chooses between an integer read and a text read of a nullable column.
nlohmann::json nullable(const Row& r, const std::string& col, bool number) {
    if (r.is_null(col)) return nullptr;
    return number ? nlohmann::json(r.i64(col)) : nlohmann::json(r.str(col));
}

nlohmann::json to_json(const Row& r) {
    return {{"id", r.str("id")},
            {"name", r.str("name")},
            {"pipelineId", nullable(r, "pipeline_id", false)},
            {"topic", r.str("topic")},
            {"kind", r.str("kind")},
            {"expression", r.str("expression")},
            {"timezone", r.str("timezone")},
            {"payload", nullable(r, "payload", false)},
            {"status", r.str("status")},
            {"nextRunAt", nullable(r, "next_run_ms", true)},
            {"lastRunAt", nullable(r, "last_run_ms", true)},
            {"runCount", r.i64("run_count")},
            {"createdAt", r.i64("created_ms")}};
}

StoredSchedule to_stored(const Row& r) {
    StoredSchedule s;
    s.id = r.str("id");
    // The values follow ScheduleInput's member order; pipeline_id and payload stay empty when
    // their columns are NULL.
    s.in = {r.str("name"),
            r.is_null("pipeline_id") ? std::nullopt : std::optional(r.str("pipeline_id")),
            r.str("topic"),
            r.str("kind"),
            r.str("expression"),
            r.str("timezone"),
            r.is_null("payload") ? std::nullopt : std::optional(r.str("payload"))};
    s.status = r.str("status");
    // A NULL next run leaves next_run_ms unset; the last run and creation times are not carried
    // over.
    if (!r.is_null("next_run_ms")) s.next_run_ms = r.i64("next_run_ms");
    s.run_count = r.i64("run_count");
    return s;
}

} // namespace

Result<nlohmann::json> SchedulesRepo::create(const ScheduleInput& in,
                                             std::optional<std::int64_t> next_run_ms,
                                             std::int64_t now_ms) {
    const auto id = new_uuid();
    auto ok = db_.exec(
        "INSERT INTO schedules(id, name, pipeline_id, topic, kind, expression, timezone, payload, "
        "status, next_run_ms, created_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'active', ?, ?)",
        {id, in.name, opt(in.pipeline_id), in.topic, in.kind, in.expression, in.timezone,
         opt(in.payload), opt(next_run_ms), now_ms});
    if (!ok) return std::unexpected(ok.error());
    // The row is read back so the caller gets the same JSON shape that get and list produce.
    auto row = get(id);
    if (!row) return std::unexpected(row.error());
    return **row;
}

Result<nlohmann::json> SchedulesRepo::list() {
    // rowid breaks ties between schedules created in the same millisecond.
    auto rows = db_.query("SELECT * FROM schedules ORDER BY created_ms, rowid");
    if (!rows) return std::unexpected(rows.error());
    auto out = nlohmann::json::array();
    for (const auto& r : *rows)
        out.push_back(to_json(r));
    return out;
}

Result<std::optional<nlohmann::json>> SchedulesRepo::get(const std::string& id) {
    auto rows = db_.query("SELECT * FROM schedules WHERE id = ?", {id});
    if (!rows) return std::unexpected(rows.error());
    if (rows->empty()) return std::optional<nlohmann::json>{};
    return std::optional<nlohmann::json>{to_json(rows->front())};
}

Result<std::optional<StoredSchedule>> SchedulesRepo::stored(const std::string& id) {
    auto rows = db_.query("SELECT * FROM schedules WHERE id = ?", {id});
    if (!rows) return std::unexpected(rows.error());
    if (rows->empty()) return std::optional<StoredSchedule>{};
    return std::optional<StoredSchedule>{to_stored(rows->front())};
}

Result<bool> SchedulesRepo::remove(const std::string& id) {
    auto n = db_.exec("DELETE FROM schedules WHERE id = ?", {id});
    if (!n) return std::unexpected(n.error());
    // Returns true only when a row was deleted, so an unknown id gives false rather than an error.
    return *n > 0;
}

Result<bool> SchedulesRepo::set_status(const std::string& id, const std::string& status,
                                       std::optional<std::int64_t> next_run_ms) {
    // next_run_ms is overwritten as well, so setting it to NULL keeps the schedule out of due and
    // earliest_due until it gets a value again.
    auto n = db_.exec("UPDATE schedules SET status = ?, next_run_ms = ? WHERE id = ?",
                      {status, opt(next_run_ms), id});
    if (!n) return std::unexpected(n.error());
    return *n > 0;
}

Result<std::vector<StoredSchedule>> SchedulesRepo::due(std::int64_t now_ms) {
    auto rows =
        db_.query("SELECT * FROM schedules WHERE status = 'active' AND next_run_ms IS NOT NULL "
                  "AND next_run_ms <= ? ORDER BY next_run_ms, rowid",
                  {now_ms});
    if (!rows) return std::unexpected(rows.error());
    std::vector<StoredSchedule> out;
    for (const auto& r : *rows)
        out.push_back(to_stored(r));
    return out;
}

Result<void> SchedulesRepo::mark_fired(const std::string& id,
                                       std::optional<std::int64_t> next_run_ms,
                                       std::int64_t now_ms) {
    // run_count grows by one on each call, and a NULL next run stops further firing without
    // changing the status.
    auto n = db_.exec("UPDATE schedules SET next_run_ms = ?, last_run_ms = ?, run_count = "
                      "run_count + 1 WHERE id = ?",
                      {opt(next_run_ms), now_ms, id});
    if (!n) return std::unexpected(n.error());
    return {};
}

Result<std::optional<std::int64_t>> SchedulesRepo::earliest_due() {
    auto rows = db_.query("SELECT MIN(next_run_ms) AS at FROM schedules WHERE status = 'active' "
                          "AND next_run_ms IS NOT NULL");
    if (!rows) return std::unexpected(rows.error());
    // MIN over no matching rows still returns one row whose value is NULL, which is why the NULL
    // check is needed to report that nothing is pending.
    if (rows->empty() || rows->front().is_null("at")) return std::optional<std::int64_t>{};
    return std::optional<std::int64_t>{rows->front().i64("at")};
}

} // namespace orvex::store
