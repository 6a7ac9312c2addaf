// Schedules: create (timing checked, nothing stored on bad input), list, delete, pause, resume.
// Each due schedule publishes its payload to its topic from the firing loop.
// ORVEX_NATIVE_TEST_CLOCK=1 swaps the system clock for one that POST /api/orvex/test/clock
// moves; it is off unless that variable is set.
#include <cstdlib>

#include "app/app.h"
#include "topics/publish_event.h"
#include "schedules/timing.h"
#include "util/json_body.h"

namespace orvex {
namespace {

using http::Access;
using http::Request;
using http::Response;
using nlohmann::json;

// A payload is JSON text (an object or array sent as such is taken as its text) or null.
std::expected<std::optional<std::string>, std::string> read_payload(const json& body) {
    if (!body.contains("payload") || body["payload"].is_null()) return std::optional<std::string>{};
    const auto& p = body["payload"];
    if (p.is_object() || p.is_array()) return std::optional<std::string>{p.dump()};
    if (!p.is_string()) return std::unexpected(std::string("Payload must be JSON text"));
    const auto text = p.get<std::string>();
    if (trimmed(text).empty()) return std::optional<std::string>{};
    if (json::parse(text, nullptr, false).is_discarded()) {
        return std::unexpected(std::string("Payload must be valid JSON"));
    }
    return std::optional<std::string>{text};
}

std::expected<store::ScheduleInput, std::string> read_input(App& app, const json& body) {
    store::ScheduleInput in;
    in.name = trimmed(str_member(body, "name"));
    if (in.name.empty()) in.name = "Schedule";
    if (in.name.size() > 200) return std::unexpected(std::string("Schedule name must be at most 200 characters"));
    in.topic = trimmed(str_member(body, "topic"));
    if (in.topic.empty()) return std::unexpected(std::string("Topic is required"));
    if (!store::valid_topic_name(in.topic)) {
        return std::unexpected(std::string("Topic must be letters, digits, '.', '_' or '-'"));
    }
    in.kind = str_member(body, "kind");
    in.expression = trimmed(str_member(body, "expression"));
    in.timezone = trimmed(str_member(body, "timezone", "UTC"));
    auto payload = read_payload(body);
    if (!payload) return std::unexpected(payload.error());
    in.payload = *payload;
    if (body.contains("pipelineId") && !body["pipelineId"].is_null()) {
        auto id = str_member(body, "pipelineId");
        auto rows = app.db->query("SELECT id FROM pipelines WHERE id = ?", {id});
        if (!rows) return std::unexpected(rows.error());
        if (rows->empty()) return std::unexpected("No pipeline with id " + id);
        in.pipeline_id = id;
    }
    return in;
}

Response create(App& app, const Request& req) {
    auto body = parse_json_object(req.body);
    if (!body) return Response::error(400, body.error());
    auto in = read_input(app, *body);
    if (!in) return Response::error(400, in.error());
    const auto now = app.schedule_clock->now_ms();
    auto next = schedules::first_run(*in, now);
    if (!next) return Response::error(400, next.error());
    auto created = app.schedules_repo.create(*in, *next, now);
    if (!created) return Response::error(500, "Could not store the schedule");
    return Response::json(201, *created);
}

Response list(App& app) {
    auto rows = app.schedules_repo.list();
    if (!rows) return Response::error(500, "Could not read schedules");
    return Response::json(200, {{"schedules", *rows}});
}

Response set_paused(App& app, const Request& req, bool paused) {
    auto s = app.schedules_repo.stored(req.params.at("id"));
    if (!s) return Response::error(500, "Could not read the schedule");
    if (!*s) return Response::error(404, "No schedule with that id");
    std::optional<std::int64_t> next;
    if (!paused) {
        // A ONCE that already ran stays done; everything else counts again from now.
        const bool done = (*s)->in.kind == "ONCE" && (*s)->run_count > 0;
        auto first = schedules::first_run((*s)->in, app.schedule_clock->now_ms());
        if (!done && first) next = *first;
    }
    auto ok = app.schedules_repo.set_status((*s)->id, paused ? "paused" : "active", next);
    if (!ok) return Response::error(500, "Could not update the schedule");
    auto out = app.schedules_repo.get((*s)->id);
    if (!out || !*out) return Response::error(500, "Could not read the schedule");
    return Response::json(200, **out);
}

Response remove(App& app, const Request& req) {
    auto gone = app.schedules_repo.remove(req.params.at("id"));
    if (!gone) return Response::error(500, "Could not delete the schedule");
    if (!*gone) return Response::error(404, "No schedule with that id");
    return Response::no_content();
}

// The event a schedule publishes: its payload, or a small record of the run.
store::Result<void> fire(App& app, const store::StoredSchedule& s, std::int64_t now) {
    const auto value = s.in.payload.value_or(
        json{{"scheduleId", s.id}, {"scheduleName", s.in.name}, {"firedAt", now}}.dump());
    auto ev = publish_event(app, s.in.topic, s.id, value, s.in.pipeline_id, now);
    if (!ev) return std::unexpected(ev.error());
    return {};
}

void add_test_clock(App& app, schedules::ManualClock& clock) {
    app.router.add("POST", "/api/orvex/test/clock", Access::Admin, [&app, &clock](Request& q) {
        auto body = parse_json_object(q.body);
        if (!body) return Response::error(400, body.error());
        if (body->contains("nowMs") && (*body)["nowMs"].is_number_integer()) clock.set((*body)["nowMs"].get<std::int64_t>());
        if (body->contains("advanceMs") && (*body)["advanceMs"].is_number_integer()) {
            clock.advance((*body)["advanceMs"].get<std::int64_t>());
        }
        // Fires what is due before answering, so a test sees the effect of the move at once.
        auto fired = app.firing->tick();
        if (!fired) return Response::error(500, fired.error());
        return Response::json(200, {{"nowMs", clock.now_ms()}, {"fired", *fired}});
    });
}

}  // namespace

void add_schedules_routes(App& app) {
    const char* test_clock = std::getenv("ORVEX_NATIVE_TEST_CLOCK");
    if (test_clock && std::string_view(test_clock) == "1") {
        auto manual = std::make_unique<schedules::ManualClock>(schedules::SystemClock().now_ms());
        add_test_clock(app, *manual);
        app.schedule_clock = std::move(manual);
    } else {
        app.schedule_clock = std::make_unique<schedules::SystemClock>();
    }
    app.firing = std::make_unique<schedules::Firing>(
        app.schedules_repo, *app.schedule_clock,
        [&app](const store::StoredSchedule& s, std::int64_t now) { return fire(app, s, now); });
    auto& r = app.router;
    const std::string base = "/api/orvex/schedules";
    r.add("GET", base, Access::User, [&app](Request&) { return list(app); });
    r.add("POST", base, Access::User, [&app](Request& q) { return create(app, q); });
    r.add("DELETE", base + "/{id}", Access::User, [&app](Request& q) { return remove(app, q); });
    r.add("POST", base + "/{id}/pause", Access::User, [&app](Request& q) { return set_paused(app, q, true); });
    r.add("POST", base + "/{id}/resume", Access::User, [&app](Request& q) { return set_paused(app, q, false); });
}

}  // namespace orvex
