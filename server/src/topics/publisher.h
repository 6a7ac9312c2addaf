#pragma once
// Publishing one event to a topic: stored, pushed to live clients, and traced through every
// pipeline it enters.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "live/event_bus.h"
#include "store/db.h"
#include "topics/topics_repo.h"
#include "trajectories/trajectories_repo.h"

namespace orvex::topics {

class Publisher {
public:
    Publisher(store::Db& db, store::TopicsRepo& topics, store::TrajectoriesRepo& trajectories,
              live::EventBus& bus)
        : db_(db), topics_(topics), trajectories_(trajectories), bus_(bus) {}

    // pipeline_id: the pipeline the publisher names (a schedule's); pipelines that list the topic
    // among their topics are traced as well.
    store::Result<nlohmann::json> publish(const std::string& topic,
                                          const std::optional<std::string>& key,
                                          const std::string& value,
                                          const std::optional<std::string>& pipeline_id,
                                          std::int64_t now_ms);

private:
    store::Result<void> trace(const nlohmann::json& pipeline, const nlohmann::json& event,
                              std::int64_t now_ms);

    store::Db& db_;
    store::TopicsRepo& topics_;
    store::TrajectoriesRepo& trajectories_;
    live::EventBus& bus_;
};

} // namespace orvex::topics
