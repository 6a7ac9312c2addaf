#pragma once
// Publishing one event to a topic: stored, pushed to live clients, and traced through every
// pipeline it enters.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "store/db.h"

namespace orvex {

class App;

// pipeline_id: the pipeline the publisher names (a schedule's); pipelines that list the topic
// among their topics are traced as well.
store::Result<nlohmann::json> publish_event(App& app, const std::string& topic,
                                            const std::optional<std::string>& key,
                                            const std::string& value,
                                            const std::optional<std::string>& pipeline_id,
                                            std::int64_t now_ms);

}  // namespace orvex
