/*
 * Stores agents in the agents table and returns each row as a JSON record with camel-case keys.
 * Writes go through exec, which reports the number of affected rows, and the methods turn a zero
 * count into an empty optional or false. Create and update read the row back, so callers see the
 * stored values. Every database error is passed up unchanged as the Result's error.
 */
#include "agents/agents_repo.h"

#include "util/ids.h"
#include "util/time.h"

namespace orvex::store {
namespace {

nlohmann::json to_json(const Row& r) {
    // A config that fails to parse, or parses to something other than an object, becomes an empty
    // object rather than an error.
    auto config = nlohmann::json::parse(r.str("config"), nullptr, false);
    nlohmann::json out = {{"id", r.str("id")},
                          {"name", r.str("name")},
                          {"description", r.str("description")},
                          {"status", r.str("status")},
                          {"engineType", r.str("engine_type")},
                          {"inputTopic", r.str("input_topic")},
                          {"outputTopic", r.str("output_topic")},
                          {"createdAt", r.str("created_at")},
                          {"lastActive", r.is_null("last_active")
                                             ? nlohmann::json()
                                             : nlohmann::json(r.str("last_active"))},
                          {"system", r.i64("system") != 0},
                          {"config", config.is_object() ? config : nlohmann::json::object()}};
    // statusMessage is present only when it is non-empty.
    if (!r.str("status_message").empty()) out["statusMessage"] = r.str("status_message");
    return out;
}

} // namespace

Result<nlohmann::json> AgentsRepo::list() {
    // rowid breaks ties between agents with the same created_at, keeping the order stable.
    auto rows = db_.query("SELECT * FROM agents ORDER BY created_at, rowid");
    if (!rows) return std::unexpected(rows.error());
    auto out = nlohmann::json::array();
    for (const auto& r : *rows)
        out.push_back(to_json(r));
    return out;
}

Result<std::optional<nlohmann::json>> AgentsRepo::get(const std::string& id) {
    auto rows = db_.query("SELECT * FROM agents WHERE id = ?", {id});
    if (!rows) return std::unexpected(rows.error());
    if (rows->empty()) return std::optional<nlohmann::json>{};
    return std::optional<nlohmann::json>{to_json(rows->front())};
}

Result<nlohmann::json> AgentsRepo::create(const AgentInput& in, const std::string& org_id) {
    const auto id = new_uuid();
    auto r =
        db_.exec("INSERT INTO agents (id, org_id, name, description, engine_type, input_topic, "
                 "output_topic, config, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 {id, org_id, in.name, in.description, in.engine_type, in.input_topic,
                  in.output_topic, in.config.dump(), now_iso()});
    if (!r) return std::unexpected(r.error());
    auto created = get(id);
    if (!created) return std::unexpected(created.error());
    // If the row is not found when read back, an empty object is returned instead of an error.
    return created->value_or(nlohmann::json::object());
}

Result<std::optional<nlohmann::json>> AgentsRepo::update(const std::string& id,
                                                         const AgentInput& in) {
    auto n =
        db_.exec("UPDATE agents SET name = ?, description = ?, engine_type = ?, input_topic = ?, "
                 "output_topic = ?, config = ? WHERE id = ?",
                 {in.name, in.description, in.engine_type, in.input_topic, in.output_topic,
                  in.config.dump(), id});
    if (!n) return std::unexpected(n.error());
    // Zero changed rows means no agent has that id.
    if (*n == 0) return std::optional<nlohmann::json>{};
    return get(id);
}

Result<bool> AgentsRepo::remove(const std::string& id) {
    auto n = db_.exec("DELETE FROM agents WHERE id = ?", {id});
    if (!n) return std::unexpected(n.error());
    return *n > 0;
}

Result<bool> AgentsRepo::set_status(const std::string& id, const std::string& status,
                                    const std::string& message) {
    // The extra condition skips writes that would change nothing, so the result is true only when
    // status or message differ: setting "running" with an empty message on a row already holding
    // both returns false.
    auto n = db_.exec("UPDATE agents SET status = ?, status_message = ? WHERE id = ? AND "
                      "(status != ? OR status_message != ?)",
                      {status, message, id, status, message});
    if (!n) return std::unexpected(n.error());
    return *n > 0;
}

Result<bool> AgentsRepo::name_taken(const std::string& name) {
    // An exact name match; LIMIT 1 stops at the first hit.
    auto rows = db_.query("SELECT 1 FROM agents WHERE name = ? LIMIT 1", {name});
    if (!rows) return std::unexpected(rows.error());
    return !rows->empty();
}

Result<std::int64_t> AgentsRepo::count_running() {
    auto rows = db_.query("SELECT COUNT(*) AS n FROM agents WHERE status = 'running'");
    if (!rows) return std::unexpected(rows.error());
    // COUNT(*) always yields one row, so front() is present.
    return rows->front().i64("n");
}

} // namespace orvex::store
