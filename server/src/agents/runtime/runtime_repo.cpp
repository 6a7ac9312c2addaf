/*
 * Persists agent runtime data in SQLite: per-agent, per-topic read offsets, last-active times,
 * key/value state rows in the "rule", "window" and "watermark" scopes, and reads of topic events.
 * Offsets and state rows are written as upserts, so writing the same key twice replaces the row
 * instead of adding one. Rule state changes go through apply_state, which reads the rule scope
 * before any numeric step. Window state is deleted and rewritten whole on each save, then rebuilt
 * through WindowState::from_json on load.
 */
#include "agents/runtime/runtime_repo.h"

#include <cstdlib>

#include "util/time.h"

namespace orvex::store {
namespace {

using nlohmann::json;

// A number from a stored or given state value ("2" counts as 2); nothing when it is none.
std::optional<double> number_of(const json& v) {
    if (v.is_number()) return v.get<double>();
    if (!v.is_string()) return std::nullopt;
    const auto& text = v.get_ref<const std::string&>();
    char* end = nullptr;
    const double d = std::strtod(text.c_str(), &end);
    // strtod must consume the whole text, so "2" gives 2, while "2x" and "" give nothing; strtod
    // skips leading whitespace, so " 2" also counts as 2.
    if (text.empty() || end != text.c_str() + text.size()) return std::nullopt;
    return d;
}

// Whole numbers stay integers in the stored JSON.
json as_number(double d) {
    // A value that survives the round trip through int64 is stored as an integer: 3.0 is stored as
    // 3, while 2.5 stays 2.5.
    if (d == static_cast<double>(static_cast<std::int64_t>(d))) return static_cast<std::int64_t>(d);
    return d;
}

} // namespace

json event_value(const TopicEvent& ev) {
    // Parsing with exceptions off yields a discarded value instead of throwing, so a non-JSON
    // value such as hello becomes the JSON string "hello".
    auto parsed = json::parse(ev.value, nullptr, false);
    return parsed.is_discarded() ? json(ev.value) : parsed;
}

Result<std::int64_t> RuntimeRepo::offset(const std::string& agent_id, const std::string& topic,
                                         std::int64_t now_ms) {
    auto rows = db_.query("SELECT last_seq FROM agent_offsets WHERE agent_id = ? AND topic = ?",
                          {agent_id, topic});
    if (!rows) return std::unexpected(rows.error());
    // An offset that is already stored is returned unchanged.
    if (!rows->empty()) return rows->front().i64("last_seq");
    // The head is the highest seq across every topic, not only this one, and COALESCE makes it 0
    // when topic_events is empty.
    auto head = db_.query("SELECT COALESCE(MAX(seq), 0) AS head FROM topic_events");
    if (!head) return std::unexpected(head.error());
    const auto seq = head->front().i64("head");
    // The start is stored at once, so later calls return this same offset even after newer events
    // arrive.
    if (auto ok = set_offset(agent_id, topic, seq, now_ms); !ok) return std::unexpected(ok.error());
    return seq;
}

Result<void> RuntimeRepo::set_offset(const std::string& agent_id, const std::string& topic,
                                     std::int64_t seq, std::int64_t now_ms) {
    // Upsert on (agent_id, topic): the first write inserts the row, and later writes replace
    // last_seq and updated_ms.
    auto ok = db_.exec("INSERT INTO agent_offsets(agent_id, topic, last_seq, updated_ms) "
                       "VALUES (?, ?, ?, ?) ON CONFLICT(agent_id, topic) DO UPDATE SET "
                       "last_seq = excluded.last_seq, updated_ms = excluded.updated_ms",
                       {agent_id, topic, seq, now_ms});
    if (!ok) return std::unexpected(ok.error());
    return {};
}

Result<void> RuntimeRepo::touch(const std::string& agent_id, std::int64_t now_ms) {
    auto ok =
        db_.exec("UPDATE agents SET last_active = ? WHERE id = ?", {iso_from_ms(now_ms), agent_id});
    if (!ok) return std::unexpected(ok.error());
    return {};
}

Result<std::vector<TopicEvent>> RuntimeRepo::events_after(const std::string& topic,
                                                          std::int64_t seq, int limit) {
    // Only events strictly after seq are read, in seq order, so passing the stored offset skips
    // the event it points to; limit caps how many come back.
    auto rows = db_.query("SELECT seq, id, event_key, value, timestamp_ms FROM topic_events "
                          "WHERE topic = ? AND seq > ? ORDER BY seq LIMIT ?",
                          {topic, seq, static_cast<std::int64_t>(limit)});
    if (!rows) return std::unexpected(rows.error());
    std::vector<TopicEvent> out;
    for (const auto& r : *rows) {
        TopicEvent ev{r.i64("seq"), r.str("id"), std::nullopt, r.str("value"),
                      r.i64("timestamp_ms")};
        // A NULL event_key leaves key empty, which is what marks an event as keyless.
        if (!r.is_null("event_key")) ev.key = r.str("event_key");
        const auto value = json::parse(ev.value, nullptr, false);
        // Only a keyless event whose value is a JSON object with system true and type
        // "topic-created" is a marker; non-JSON values parse as discarded, are not objects, and
        // are never markers.
        ev.marker = ev.key == std::nullopt && value.is_object() &&
                    value.value("system", false) == true &&
                    value.value("type", "") == "topic-created";
        out.push_back(std::move(ev));
    }
    return out;
}

Result<void> RuntimeRepo::put(const std::string& agent_id, const std::string& scope,
                              const std::string& key, const json& value, std::int64_t now_ms) {
    auto ok = db_.exec("INSERT INTO agent_state(agent_id, scope, key, value_json, updated_ms) "
                       "VALUES (?, ?, ?, ?, ?) ON CONFLICT(agent_id, scope, key) DO UPDATE SET "
                       "value_json = excluded.value_json, updated_ms = excluded.updated_ms",
                       {agent_id, scope, key, value.dump(), now_ms});
    if (!ok) return std::unexpected(ok.error());
    return {};
}

Result<void> RuntimeRepo::apply_state(const std::string& agent_id,
                                      const agents::StateAction& action, std::int64_t now_ms) {
    // clear deletes only the rule-scope row for the key; clearing a key that is absent deletes
    // nothing and still succeeds.
    if (action.operation == "clear") {
        auto ok = db_.exec("DELETE FROM agent_state WHERE agent_id = ? AND scope = 'rule' AND "
                           "key = ?",
                           {agent_id, action.key});
        if (!ok) return std::unexpected(ok.error());
        return {};
    }
    if (action.operation == "set") return put(agent_id, "rule", action.key, action.value, now_ms);
    // Every operation other than clear, set and decrement adds. For example, a stored "5" with
    // value 2 and decrement gives 3, and a missing key incremented with a non-numeric value gives
    // 0 + 1 = 1.
    auto current = state(agent_id, "rule");
    if (!current) return std::unexpected(current.error());
    // The current value is 0 when the key is missing or holds a value that is not a number.
    const double before = number_of(current->value(action.key, json(0))).value_or(0);
    const double step = number_of(action.value).value_or(1);
    const double after = action.operation == "decrement" ? before - step : before + step;
    return put(agent_id, "rule", action.key, as_number(after), now_ms);
}

Result<json> RuntimeRepo::state(const std::string& agent_id, const std::string& scope) {
    auto rows = db_.query("SELECT key, value_json FROM agent_state WHERE agent_id = ? AND "
                          "scope = ? ORDER BY key",
                          {agent_id, scope});
    if (!rows) return std::unexpected(rows.error());
    // The result is always an object, empty when the scope has no rows, with keys in sorted order.
    json out = json::object();
    for (const auto& r : *rows)
        out[r.str("key")] = json::parse(r.str("value_json"), nullptr, false);
    return out;
}

Result<RuntimeRepo::Windows> RuntimeRepo::load_windows(const std::string& agent_id) {
    auto keys = state(agent_id, "window");
    if (!keys) return std::unexpected(keys.error());
    auto mark = state(agent_id, "watermark");
    if (!mark) return std::unexpected(mark.error());
    // The watermark lives under the empty key of the watermark scope; a missing or non-integer
    // value falls back to 0.
    const auto watermark = mark->value("", json(0));
    json doc = {{"watermark", watermark.is_number_integer() ? watermark : json(0)},
                {"keys", *keys}};
    auto parsed = agents::WindowState::from_json(doc);
    if (!parsed) return std::unexpected("stored window state: " + parsed.error());
    // The eventTime flag comes from the same scope and defaults to false when it was never saved.
    return Windows{std::move(*parsed), mark->value("eventTime", false)};
}

Result<void> RuntimeRepo::save_windows(const std::string& agent_id, const Windows& windows,
                                       std::int64_t now_ms) {
    // The whole window scope is deleted first, so keys whose windows have all closed leave no rows
    // behind; when the caller wraps this in a transaction, the delete and rewrite are kept
    // together.
    auto cleared =
        db_.exec("DELETE FROM agent_state WHERE agent_id = ? AND scope = 'window'", {agent_id});
    if (!cleared) return std::unexpected(cleared.error());
    const auto doc = windows.state.to_json();
    for (const auto& [key, open] : doc["keys"].items()) {
        // A key with no open windows is skipped, so only keys still holding state get a row.
        if (open.empty()) continue;
        if (auto ok = put(agent_id, "window", key, open, now_ms); !ok) return ok;
    }
    if (auto ok = put(agent_id, "watermark", "eventTime", windows.event_time, now_ms); !ok)
        return ok;
    // The watermark is written under the empty key, the same key load_windows reads it from.
    return put(agent_id, "watermark", "", windows.state.watermark, now_ms);
}

} // namespace orvex::store
