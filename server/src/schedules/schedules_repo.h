#pragma once
// Stored schedules, read and written as the console's JSON record. The caller validates the
// timing and works out the run times; this repo only keeps them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "store/db.h"

namespace orvex::store {

struct ScheduleInput {
    std::string name;
    std::optional<std::string> pipeline_id;
    std::string topic;
    std::string kind;
    std::string expression;
    std::string timezone;
    std::optional<std::string> payload; // JSON text
};

struct StoredSchedule {
    std::string id;
    ScheduleInput in;
    std::string status;
    std::optional<std::int64_t> next_run_ms;
    std::int64_t run_count = 0;
};

class SchedulesRepo {
public:
    explicit SchedulesRepo(Db& db) : db_(db) {}

    Result<nlohmann::json> create(const ScheduleInput& in, std::optional<std::int64_t> next_run_ms,
                                  std::int64_t now_ms);
    Result<nlohmann::json> list(); // oldest first
    Result<std::optional<nlohmann::json>> get(const std::string& id);
    Result<std::optional<StoredSchedule>> stored(const std::string& id);
    Result<bool> remove(const std::string& id);
    Result<bool> set_status(const std::string& id, const std::string& status,
                            std::optional<std::int64_t> next_run_ms);
    // Active schedules whose next run is at or before now, earliest first.
    Result<std::vector<StoredSchedule>> due(std::int64_t now_ms);
    Result<void> mark_fired(const std::string& id, std::optional<std::int64_t> next_run_ms,
                            std::int64_t now_ms);
    // The earliest pending run of an active schedule.
    Result<std::optional<std::int64_t>> earliest_due();

private:
    Db& db_;
};

} // namespace orvex::store
