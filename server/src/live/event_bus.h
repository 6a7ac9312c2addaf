#pragma once
// Fan-out of live messages to every open event stream and socket. Thread-safe; a subscriber's
// sink must not block (the transports queue the text and wake their writer).
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace orvex::live {

struct LiveMessage {
    std::string json;
    // Topic events go out only on the event stream, as blocks named "orvex-event".
    bool topic_event = false;
};

class EventBus {
public:
    using Sink = std::function<void(const LiveMessage&)>;
    int subscribe(Sink sink);
    void unsubscribe(int id);
    // A typed message: {"type": type, "data": data}.
    void publish(const std::string& type, const nlohmann::json& data);
    // A topic event: data carries "topic" and "id".
    void publish_topic_event(const nlohmann::json& event);
    std::size_t subscriber_count();

private:
    void deliver(const LiveMessage& msg);
    std::mutex mutex_;
    int next_id_ = 1;
    std::map<int, Sink> sinks_;
};

} // namespace orvex::live
