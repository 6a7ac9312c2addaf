/*
 * HTTP handlers for topics, registered under /api/orvex/events for signed-in users. Each handler
 * is a free function that receives a Topics bundle. Publishing goes through the publisher, while
 * reading, creating, deleting and single-message reads go straight to the repository. Storage
 * errors become storage_failure answers and unknown topics or events become 404s.
 */
#include "topics/topics_routes.h"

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

// Holds references only, so the repository and publisher must outlive every route that captures a
// copy of it.
struct Topics {
    store::TopicsRepo& repo;
    topics::Publisher& publisher;
};

// The whole text must parse as a decimal integer: empty, partial ("12x") or out-of-range input
// gives nullopt, so the caller's default applies; a leading '-' is accepted.
std::optional<std::int64_t> int_query(const Request& req, const std::string& name) {
    auto text = req.query_value(name);
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc{} || p != text.data() + text.size()) return std::nullopt;
    return v;
}

Response publish(const Topics& t, const Request& req) {
    auto body = http::read_json_object(req);
    if (!body) return body.error();
    const auto topic = str_member(*body, "topic");
    // Checked before anything is stored, so an invalid name never creates a topic.
    if (!store::valid_topic_name(topic)) {
        return Response::error(400, "Topic must be 1 to 249 letters, digits, '.', '_' or '-'");
    }
    // Only a present, non-string value is refused; a body without a value passes this check.
    if (body->contains("value") && !(*body)["value"].is_string()) {
        return Response::error(400, "Event value must be text");
    }
    auto key = str_member(*body, "key");
    // Spaces and tabs are trimmed from both ends, so "  a b\t" becomes "a b"; an all-blank key
    // becomes empty because find_first_not_of returns npos and everything is erased.
    key.erase(0, key.find_first_not_of(" \t"));
    key.erase(key.find_last_not_of(" \t") + 1);
    // An empty key after trimming is passed as no key, which is stored as NULL; no pipeline is
    // named by this route.
    auto ev = t.publisher.publish(topic, key.empty() ? std::nullopt : std::optional(key),
                                  str_member(*body, "value"), std::nullopt, now_ms());
    if (!ev) return http::storage_failure("Could not publish the event", ev.error());
    return Response::json(201, *ev);
}

Response events(const Topics& t, const Request& req) {
    store::EventQuery q;
    // The limit defaults to 50 and is clamped to 1..500: limit=0 gives 1, limit=9999 gives 500 and
    // limit=abc gives 50.
    q.limit =
        static_cast<int>(std::clamp<std::int64_t>(int_query(req, "limit").value_or(50), 1, 500));
    q.before_ms = int_query(req, "before");
    // A zero, negative or unparsable truncate leaves values whole.
    if (auto n = int_query(req, "truncate"); n && *n > 0) q.truncate = static_cast<std::size_t>(*n);
    auto list = t.repo.events(req.params.at("topic"), q);
    if (!list) return http::storage_failure("Could not read events", list.error());
    if (!*list) return Response::error(404, "No topic with that name");
    return Response::json(200, **list);
}

Response create(const Topics& t, const Request& req) {
    const auto& topic = req.params.at("topic");
    if (!store::valid_topic_name(topic)) {
        return Response::error(400, "Topic must be 1 to 249 letters, digits, '.', '_' or '-'");
    }
    auto added = t.repo.ensure(topic, now_ms());
    if (!added) return http::storage_failure("Could not create the topic", added.error());
    // A new topic answers 201 and an existing one answers 200; both answers carry the created flag
    // so callers need not rely on the status.
    return Response::json(*added ? 201 : 200,
                          {{"created", *added},
                           {"message", *added ? "Topic " + topic + " created"
                                              : "Topic " + topic + " already exists"}});
}

Response remove(const Topics& t, const Request& req) {
    auto gone = t.repo.remove(req.params.at("topic"));
    if (!gone) return http::storage_failure("Could not delete the topic", gone.error());
    // No row deleted means the name was unknown, which answers 404; otherwise the answer is 204
    // with no body.
    if (!*gone) return Response::error(404, "No topic with that name");
    return Response::no_content();
}

Response message(const Topics& t, const Request& req) {
    // The event is looked up by topic and id together, so an id that belongs to another topic
    // answers 404.
    auto ev = t.repo.event(req.params.at("topic"), req.params.at("id"));
    if (!ev) return http::storage_failure("Could not read the event", ev.error());
    if (!*ev) return Response::error(404, "No such event on this topic");
    return Response::json(200, **ev);
}

} // namespace

void add_topics_routes(http::Router& r, store::TopicsRepo& repo, topics::Publisher& publisher) {
    // The lambdas copy this bundle, and the copy keeps only references to repo and publisher.
    const Topics t{repo, publisher};
    const std::string base = "/api/orvex/events";
    r.add("POST", base, Access::User, [t](Request& q) { return publish(t, q); });
    r.add("GET", base + "/{topic}", Access::User, [t](Request& q) { return events(t, q); });
    r.add("POST", base + "/{topic}", Access::User, [t](Request& q) { return create(t, q); });
    r.add("DELETE", base + "/{topic}", Access::User, [t](Request& q) { return remove(t, q); });
    r.add("GET", base + "/{topic}/messages/{id}", Access::User,
          [t](Request& q) { return message(t, q); });
}

} // namespace orvex
