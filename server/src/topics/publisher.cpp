/*
 * Publishes an event to a topic and records a trace for each affected pipeline. The event is
 * stored and pushed to the live bus first. Then each stored pipeline that pipeline_id names, or
 * that lists the topic, gets one trajectory whose hops carry the value through each node.
 */
#include "topics/publisher.h"

#include <limits>

#include "pipelines/pipelines_repo.h"

namespace orvex::topics {
namespace {

using nlohmann::json;

// The stand-in has no engine: each node passes the event on unchanged, one hop per node in the
// pipeline's node order, which is what the monitor's timeline and inspector show.
json hops_of(const json& pipeline, const std::string& value) {
    auto hops = json::array();
    // Only object nodes advance this counter, because non-objects are skipped before the
    // increment. So default ids run node-0, node-1 and so on over object nodes alone.
    std::int64_t i = 0;
    for (const auto& n : pipeline.value("nodes", json::array())) {
        if (!n.is_object()) continue;
        const auto id = n.value("id", "node-" + std::to_string(i));
        // Durations cycle 1, 2, 3 ms by position: four nodes take 1, 2, 3 and 1, so trace records
        // a total of 7.
        hops.push_back({{"nodeId", id},
                        {"label", n.value("label", id)},
                        {"engine", n.value("engine", n.value("type", std::string{"agent"}))},
                        {"durationMs", 1 + i % 3},
                        {"input", value},
                        {"output", value},
                        {"error", nullptr},
                        {"llmCalls", json::array()},
                        {"mcpCalls", json::array()}});
        ++i;
    }
    return hops;
}

bool lists_topic(const json& pipeline, const std::string& topic) {
    for (const auto& t : pipeline.value("topics", json::array())) {
        if (t.is_string() && t.get<std::string>() == topic) return true;
    }
    return false;
}

} // namespace

store::Result<void> Publisher::trace(const json& pipeline, const json& event, std::int64_t now_ms) {
    store::TrajectoryInput in;
    in.pipeline_id = pipeline.value("id", "");
    in.event_id = event.value("id", "");
    in.outcome = "ok";
    in.hops = hops_of(pipeline, event.value("value", ""));
    for (const auto& h : in.hops)
        in.duration_ms += h.value("durationMs", std::int64_t{0});
    auto ok = trajectories_.record(in, now_ms);
    if (!ok) return std::unexpected(ok.error());
    return {};
}

store::Result<json> Publisher::publish(const std::string& topic,
                                       const std::optional<std::string>& key,
                                       const std::string& value,
                                       const std::optional<std::string>& pipeline_id,
                                       std::int64_t now_ms) {
    auto event = topics_.publish(topic, key, value, now_ms);
    if (!event) return std::unexpected(event.error());
    bus_.publish_topic_event(*event);
    // A read-only view: it never settles a transitional state (the pipelines module does that).
    store::PipelinesRepo pipelines(
        db_, [now_ms] { return now_ms; }, std::numeric_limits<std::int64_t>::max());
    auto all = pipelines.list();
    if (!all) return std::unexpected(all.error());
    for (const auto& p : *all) {
        // A pipeline that is both named and lists the topic is traced only once.
        const bool named = pipeline_id && p.value("id", "") == *pipeline_id;
        if (!named && !lists_topic(p, topic)) continue;
        // A failed trace returns an error even though the event is already stored and broadcast,
        // and the pipelines after it get no trace.
        if (auto ok = trace(p, *event, now_ms); !ok) return std::unexpected(ok.error());
    }
    return *event;
}

} // namespace orvex::topics
