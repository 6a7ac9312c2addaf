/*
 * Registers the schedule HTTP routes and turns each request into repo calls. Create reads and
 * checks the body, takes one clock reading and stores the record with the first run worked out
 * from it, so a bad body, a bad timing or a storage error leaves nothing written. Pause and resume
 * read the stored record, rewrite its status and next run, then read it back for the answer. When
 * a test clock is given, an admin route moves it and runs the firing loop's tick at once.
 */
#include "schedules/schedules_routes.h"

#include "http/answers.h"
#include "schedules/timing.h"
#include "topics/topics_repo.h"
#include "util/json_body.h"

namespace orvex {
namespace {

using http::Access;
using http::Request;
using http::Response;
using nlohmann::json;

// A payload is JSON text (an object or array sent as such is taken as its text) or null.
std::expected<std::optional<std::string>, std::string> read_payload(const json& body) {
    // A missing or null payload is stored as no payload, and so is blank text below.
    if (!body.contains("payload") || body["payload"].is_null()) return std::optional<std::string>{};
    const auto& p = body["payload"];
    // Structured JSON is kept as its compact dump, so {"a": 1} is stored as the text {"a":1}.
    if (p.is_object() || p.is_array()) return std::optional<std::string>{p.dump()};
    // Numbers and booleans are refused rather than turned into text.
    if (!p.is_string()) return std::unexpected(std::string("Payload must be JSON text"));
    const auto text = p.get<std::string>();
    if (trimmed(text).empty()) return std::optional<std::string>{};
    // Text is kept as sent, not re-dumped, once parse_json_limited accepts it.
    if (!parse_json_limited(text)) {
        return std::unexpected(std::string("Payload must be valid JSON"));
    }
    return std::optional<std::string>{text};
}

std::expected<store::ScheduleInput, std::string> read_input(const SchedulesDeps& d,
                                                            const json& body) {
    store::ScheduleInput in;
    in.name = trimmed(str_member(body, "name"));
    // A missing or blank name becomes "Schedule"; the 200 limit is checked after trimming and
    // counts bytes, not characters.
    if (in.name.empty()) in.name = "Schedule";
    if (in.name.size() > 200)
        return std::unexpected(std::string("Schedule name must be at most 200 characters"));
    in.topic = trimmed(str_member(body, "topic"));
    if (in.topic.empty()) return std::unexpected(std::string("Topic is required"));
    if (!store::valid_topic_name(in.topic)) {
        return std::unexpected(std::string("Topic must be letters, digits, '.', '_' or '-'"));
    }
    // The kind is neither trimmed nor checked here.
    in.kind = str_member(body, "kind");
    in.expression = trimmed(str_member(body, "expression"));
    in.timezone = trimmed(str_member(body, "timezone", "UTC"));
    auto payload = read_payload(body);
    if (!payload) return std::unexpected(payload.error());
    in.payload = *payload;
    // A pipeline is optional, but a named one must already exist; a storage error during the check
    // is answered as a 400 carrying that error's text.
    if (body.contains("pipelineId") && !body["pipelineId"].is_null()) {
        auto id = str_member(body, "pipelineId");
        auto known = d.pipelines.exists(id);
        if (!known) return std::unexpected(known.error());
        if (!*known) return std::unexpected("No pipeline with id " + id);
        in.pipeline_id = id;
    }
    return in;
}

Response create(const SchedulesDeps& d, const Request& req) {
    auto body = http::read_json_object(req);
    if (!body) return body.error();
    auto in = read_input(d, *body);
    if (!in) return Response::error(400, in.error());
    // The same reading is passed to first_run and to create, so the first run and the stored
    // timestamps share one instant.
    const auto now = d.clock.now_ms();
    auto next = schedules::first_run(*in, now);
    if (!next) return Response::error(400, next.error());
    auto created = d.repo.create(*in, *next, now);
    if (!created) return http::storage_failure("Could not store the schedule", created.error());
    return Response::json(201, *created);
}

Response list(const SchedulesDeps& d) {
    auto rows = d.repo.list();
    if (!rows) return http::storage_failure("Could not read schedules", rows.error());
    return Response::json(200, {{"schedules", *rows}});
}

Response set_paused(const SchedulesDeps& d, const Request& req, bool paused) {
    auto s = d.repo.stored(req.params.at("id"));
    if (!s) return http::storage_failure("Could not read the schedule", s.error());
    if (!*s) return Response::error(404, "No schedule with that id");
    // Pausing always stores no next run, so a paused schedule has nothing pending.
    std::optional<std::int64_t> next;
    if (!paused) {
        // A ONCE that already ran stays done; everything else counts again from now.
        const bool done = (*s)->in.kind == "ONCE" && (*s)->run_count > 0;
        auto first = schedules::first_run((*s)->in, d.clock.now_ms());
        // If first_run fails, the schedule is still set active but with no next run.
        if (!done && first) next = *first;
    }
    auto ok = d.repo.set_status((*s)->id, paused ? "paused" : "active", next);
    if (!ok) return http::storage_failure("Could not update the schedule", ok.error());
    // The answer is read back from the repo so it carries the stored record's JSON form rather
    // than the in-memory struct.
    auto out = d.repo.get((*s)->id);
    if (!out) return http::storage_failure("Could not read the schedule", out.error());
    // A record found a moment ago but missing now is answered as a storage failure rather than a
    // 404.
    if (!*out) return http::storage_failure("Could not read the schedule");
    return Response::json(200, **out);
}

Response remove(const SchedulesDeps& d, const Request& req) {
    auto gone = d.repo.remove(req.params.at("id"));
    if (!gone) return http::storage_failure("Could not delete the schedule", gone.error());
    // An unknown id answers 404; a removed one answers with no content.
    if (!*gone) return Response::error(404, "No schedule with that id");
    return Response::no_content();
}

void add_test_clock(http::Router& router, schedules::ManualClock& clock,
                    schedules::Firing& firing) {
    // The lambda holds the clock and the firing loop by reference, so both must outlive the
    // router.
    router.add("POST", "/api/orvex/test/clock", Access::Admin, [&clock, &firing](Request& q) {
        auto body = http::read_json_object(q);
        if (!body) return body.error();
        // When a body has both, nowMs is applied first and advanceMs moves on from it: {"nowMs":
        // 1000, "advanceMs": 500} leaves the clock at 1500. Values that are missing or not
        // integers are ignored.
        if (body->contains("nowMs") && (*body)["nowMs"].is_number_integer())
            clock.set((*body)["nowMs"].get<std::int64_t>());
        if (body->contains("advanceMs") && (*body)["advanceMs"].is_number_integer()) {
            clock.advance((*body)["advanceMs"].get<std::int64_t>());
        }
        // Fires what is due before answering, so a test sees the effect of the move at once.
        auto fired = firing.tick();
        if (!fired) return http::storage_failure(fired.error());
        return Response::json(200, {{"nowMs", clock.now_ms()}, {"fired", *fired}});
    });
}

} // namespace

void add_schedules_routes(http::Router& r, const SchedulesDeps& d) {
    // The test clock route is added only when the deps carry a test clock.
    if (d.test_clock) add_test_clock(r, *d.test_clock, d.firing);
    const std::string base = "/api/orvex/schedules";
    // Each handler copies the deps, which hold references, so the repos, clock and firing loop
    // they name must outlive the router.
    r.add("GET", base, Access::User, [d](Request&) { return list(d); });
    r.add("POST", base, Access::User, [d](Request& q) { return create(d, q); });
    r.add("DELETE", base + "/{id}", Access::User, [d](Request& q) { return remove(d, q); });
    r.add("POST", base + "/{id}/pause", Access::User,
          [d](Request& q) { return set_paused(d, q, true); });
    r.add("POST", base + "/{id}/resume", Access::User,
          [d](Request& q) { return set_paused(d, q, false); });
}

} // namespace orvex
