// Topics and their events: publish, read newest first, create, delete, one message whole.
#include <algorithm>
#include <charconv>

#include "app/app.h"
#include "topics/publish_event.h"
#include "util/json_body.h"
#include "util/time.h"

namespace orvex {
namespace {

using http::Access;
using http::Request;
using http::Response;
using nlohmann::json;

std::optional<std::int64_t> int_query(const Request& req, const std::string& name) {
    auto text = req.query_value(name);
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc{} || p != text.data() + text.size()) return std::nullopt;
    return v;
}

Response publish(App& app, const Request& req) {
    auto body = parse_json_object(req.body);
    if (!body) return Response::error(400, body.error());
    const auto topic = str_member(*body, "topic");
    if (!store::valid_topic_name(topic)) {
        return Response::error(400, "Topic must be 1 to 249 letters, digits, '.', '_' or '-'");
    }
    if (body->contains("value") && !(*body)["value"].is_string()) {
        return Response::error(400, "Event value must be text");
    }
    auto key = str_member(*body, "key");
    key.erase(0, key.find_first_not_of(" \t"));
    key.erase(key.find_last_not_of(" \t") + 1);
    auto ev = publish_event(app, topic, key.empty() ? std::nullopt : std::optional(key),
                            str_member(*body, "value"), std::nullopt, now_ms());
    if (!ev) return Response::error(500, "Could not publish the event");
    return Response::json(201, *ev);
}

Response events(App& app, const Request& req) {
    store::EventQuery q;
    q.limit = static_cast<int>(std::clamp<std::int64_t>(int_query(req, "limit").value_or(50), 1, 500));
    q.before_ms = int_query(req, "before");
    if (auto t = int_query(req, "truncate"); t && *t > 0) q.truncate = static_cast<std::size_t>(*t);
    auto list = app.topics.events(req.params.at("topic"), q);
    if (!list) return Response::error(500, "Could not read events");
    if (!*list) return Response::error(404, "No topic with that name");
    return Response::json(200, **list);
}

Response create(App& app, const Request& req) {
    const auto& topic = req.params.at("topic");
    if (!store::valid_topic_name(topic)) {
        return Response::error(400, "Topic must be 1 to 249 letters, digits, '.', '_' or '-'");
    }
    auto added = app.topics.ensure(topic, now_ms());
    if (!added) return Response::error(500, "Could not create the topic");
    return Response::json(*added ? 201 : 200,
                          {{"created", *added},
                           {"message", *added ? "Topic " + topic + " created" : "Topic " + topic + " already exists"}});
}

Response remove(App& app, const Request& req) {
    auto gone = app.topics.remove(req.params.at("topic"));
    if (!gone) return Response::error(500, "Could not delete the topic");
    if (!*gone) return Response::error(404, "No topic with that name");
    return Response::no_content();
}

Response message(App& app, const Request& req) {
    auto ev = app.topics.event(req.params.at("topic"), req.params.at("id"));
    if (!ev) return Response::error(500, "Could not read the event");
    if (!*ev) return Response::error(404, "No such event on this topic");
    return Response::json(200, **ev);
}

}  // namespace

void add_topics_routes(App& app) {
    auto& r = app.router;
    const std::string base = "/api/orvex/events";
    r.add("POST", base, Access::User, [&app](Request& q) { return publish(app, q); });
    r.add("GET", base + "/{topic}", Access::User, [&app](Request& q) { return events(app, q); });
    r.add("POST", base + "/{topic}", Access::User, [&app](Request& q) { return create(app, q); });
    r.add("DELETE", base + "/{topic}", Access::User, [&app](Request& q) { return remove(app, q); });
    r.add("GET", base + "/{topic}/messages/{id}", Access::User, [&app](Request& q) { return message(app, q); });
}

}  // namespace orvex
