/*
 * Keeps subscriber sinks keyed by increasing ids under one mutex and fans each published message
 * out to all of them. deliver copies the sinks and calls them outside the lock, so a sink may
 * subscribe or unsubscribe without deadlocking, and a sink removed during a delivery can still get
 * that message.
 */
#include "live/event_bus.h"

#include <vector>

namespace orvex::live {

int EventBus::subscribe(Sink sink) {
    std::lock_guard lock(mutex_);
    int id = next_id_++;
    sinks_.emplace(id, std::move(sink));
    return id;
}

void EventBus::unsubscribe(int id) {
    std::lock_guard lock(mutex_);
    sinks_.erase(id);
}

std::size_t EventBus::subscriber_count() {
    std::lock_guard lock(mutex_);
    return sinks_.size();
}

void EventBus::deliver(const LiveMessage& msg) {
    std::vector<Sink> copy;
    {
        std::lock_guard lock(mutex_);
        for (auto& [id, sink] : sinks_)
            copy.push_back(sink);
    }
    for (auto& sink : copy)
        sink(msg);
}

void EventBus::publish(const std::string& type, const nlohmann::json& data) {
    deliver({nlohmann::json{{"type", type}, {"data", data}}.dump(), false});
}

void EventBus::publish_topic_event(const nlohmann::json& event) {
    deliver({event.dump(), true});
}

} // namespace orvex::live
