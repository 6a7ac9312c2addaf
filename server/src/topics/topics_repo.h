#pragma once
// Topics and the events published to them. A topic is created with one system marker event,
// as the platform's topics are; statistics count it and the monitor leaves it out.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "store/db.h"

namespace orvex::store {

struct EventQuery {
    int limit = 50;
    std::optional<std::int64_t> before_ms; // only events older than this
    std::optional<std::size_t> truncate;   // cut values longer than this
};

class TopicsRepo {
public:
    explicit TopicsRepo(Db& db) : db_(db) {}

    // true when the topic was new.
    Result<bool> ensure(const std::string& topic, std::int64_t now_ms);
    // Creates the topic when needed; answers the stored event.
    Result<nlohmann::json> publish(const std::string& topic, const std::optional<std::string>& key,
                                   const std::string& value, std::int64_t now_ms);
    Result<std::optional<nlohmann::json>> events(const std::string& topic, const EventQuery& q);
    Result<std::optional<nlohmann::json>> event(const std::string& topic, const std::string& id);
    // [{topic, eventCount, eventCount24h, lastEventAt}] by name.
    Result<nlohmann::json> stats(std::int64_t now_ms);
    Result<bool> remove(const std::string& topic);

private:
    Db& db_;
};

// Topic names: 1..249 of letters, digits, '.', '_', '-'.
bool valid_topic_name(const std::string& name);

} // namespace orvex::store
