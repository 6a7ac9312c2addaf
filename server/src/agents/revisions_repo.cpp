/*
 * Stores agent configurations as numbered snapshots in the agent_revisions table and converts
 * between snapshots, agent records and AgentInput. change is the entry point for updates. Inside
 * one db transaction it first appends the current configuration if the agent has no revisions,
 * then appends the new one, and only then runs the caller's apply. list and get read the stored
 * JSON text back, and input_of_snapshot turns a stored snapshot into an input for restoring it.
 */
#include "agents/revisions_repo.h"

#include "util/time.h"

namespace orvex::agents {

using nlohmann::json;

json snapshot_of(const json& agent) {
    return {{"name", agent.value("name", "")},
            {"description", agent.value("description", "")},
            {"engine", agent.value("engineType", "rule-based")},
            {"inputTopic", agent.value("inputTopic", "")},
            {"outputTopic", agent.value("outputTopic", "")},
            {"config", agent.value("config", json::object())}};
}

json snapshot_of(const store::AgentInput& in) {
    return {{"name", in.name},
            {"description", in.description},
            {"engine", in.engine_type},
            {"inputTopic", in.input_topic},
            {"outputTopic", in.output_topic},
            {"config", in.config}};
}

std::expected<store::AgentInput, std::string> input_of_snapshot(const json& s) {
    if (!s.is_object()) return std::unexpected("The stored revision is not an agent snapshot");
    store::AgentInput in;
    for (auto [key, target] : {std::pair{"name", &in.name},
                               {"description", &in.description},
                               {"engine", &in.engine_type},
                               {"inputTopic", &in.input_topic},
                               {"outputTopic", &in.output_topic}}) {
        // A missing member is accepted as empty text, but a present one must be text.
        if (s.contains(key) && !s[key].is_string())
            return std::unexpected(std::string("The stored revision's ") + key + " is not a text");
        *target = s.value(key, "");
    }
    // An empty or missing engine becomes rule-based, the same default snapshot_of uses for
    // records.
    if (in.engine_type.empty()) in.engine_type = "rule-based";
    // A missing config becomes an empty object; a present config that is not an object rejects the
    // snapshot.
    const auto config = s.value("config", json::object());
    if (!config.is_object())
        return std::unexpected("The stored revision's config is not an object");
    in.config = config;
    return in;
}

store::Result<json> RevisionsRepo::list(const std::string& agent_id) {
    auto rows = db_->query(
        "SELECT * FROM agent_revisions WHERE agent_id = ? ORDER BY revision DESC", {agent_id});
    if (!rows) return std::unexpected(rows.error());
    auto out = json::array();
    // config is returned as the stored JSON text, not parsed.
    for (const auto& r : *rows)
        out.push_back({{"revision", r.i64("revision")},
                       {"note", r.str("note")},
                       {"createdAt", iso_from_ms(r.i64("created_ms"))},
                       {"config", r.str("config")}});
    return out;
}

store::Result<std::optional<json>> RevisionsRepo::get(const std::string& agent_id,
                                                      std::int64_t revision) {
    auto rows = db_->query("SELECT config FROM agent_revisions WHERE agent_id = ? AND revision = ?",
                           {agent_id, revision});
    if (!rows) return std::unexpected(rows.error());
    if (rows->empty()) return std::optional<json>{};
    // Parsed without exceptions: unreadable text yields a discarded JSON value instead of an
    // error.
    return std::optional<json>{json::parse(rows->front().str("config"), nullptr, false)};
}

store::Result<std::int64_t> RevisionsRepo::append(const std::string& agent_id, const json& snapshot,
                                                  const std::string& note) {
    auto rows = db_->query(
        "SELECT COALESCE(MAX(revision), 0) + 1 AS next FROM agent_revisions WHERE agent_id = ?",
        {agent_id});
    if (!rows) return std::unexpected(rows.error());
    // COALESCE makes the first revision 1; each later one is one above the agent's current
    // highest.
    const auto next = rows->front().i64("next");
    auto n = db_->exec("INSERT INTO agent_revisions (agent_id, revision, note, config, created_ms) "
                       "VALUES (?, ?, ?, ?, ?)",
                       {agent_id, next, note, snapshot.dump(), now_ms()});
    if (!n) return std::unexpected(n.error());
    return next;
}

store::Result<std::optional<json>> RevisionsRepo::change(const json& current,
                                                         const store::AgentInput& next,
                                                         const std::string& note,
                                                         const Apply& apply) {
    const auto id = current.value("id", "");
    return db_->transaction([&]() -> store::Result<std::optional<json>> {
        // Checked inside the transaction, so the initial snapshot and the new one are written in
        // the same unit of work.
        auto any = db_->query("SELECT 1 FROM agent_revisions WHERE agent_id = ? LIMIT 1", {id});
        if (!any) return std::unexpected(any.error());
        if (any->empty()) {
            // Example: an agent with no revisions gets its current configuration as revision 1 and
            // the new one as revision 2; later changes add 3, 4 and so on.
            if (auto first = append(id, snapshot_of(current), "Initial configuration"); !first)
                return std::unexpected(first.error());
        }
        if (auto added = append(id, snapshot_of(next), note); !added)
            return std::unexpected(added.error());
        // apply runs last, only after both appends succeed; its result, an empty optional
        // included, becomes change's result.
        return apply();
    });
}

} // namespace orvex::agents
