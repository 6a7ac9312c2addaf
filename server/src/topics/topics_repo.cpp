/*
 * Stores topics and the events published to them in two tables, and turns rows into the JSON the
 * routes answer with. ensure inserts the topic row and writes one system marker event only when
 * that insert added a row. publish calls ensure first, so a new topic's first event follows its
 * marker, and then reads the stored event back by id. events checks that the topic exists before
 * listing, and stats left-joins events onto topics so that a topic with no events still gets a
 * row.
 */
#include "topics/topics_repo.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "util/ids.h"

namespace orvex::store {
namespace {

// One day in milliseconds, 24 × 3600 × 1000 = 86,400,000; stats counts events at or after now
// minus this.
constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;

// With truncate set, the value is cut by bytes while valueSize keeps the full length: a 1000-byte
// value with truncate 100 gives 100 bytes, valueTruncated true and valueSize 1000.
nlohmann::json to_json(const Row& r, std::optional<std::size_t> truncate) {
    auto value = r.str("value");
    const auto size = value.size();
    // Only a value longer than the limit is cut; a value of exactly that length is left whole and
    // not flagged.
    const bool cut = truncate && size > *truncate;
    if (cut) value.resize(*truncate);
    return {{"id", r.str("id")},
            {"topic", r.str("topic")},
            {"key", r.is_null("event_key") ? nlohmann::json() : nlohmann::json(r.str("event_key"))},
            {"value", value},
            {"valueTruncated", cut},
            {"valueSize", size},
            {"timestamp", r.i64("timestamp_ms")}};
}

Result<void> insert_event(Db& db, const std::string& id, const std::string& topic,
                          const std::optional<std::string>& key, const std::string& value,
                          std::int64_t now_ms) {
    // A missing key is stored as SQL NULL, which to_json turns back into a JSON null.
    auto ok = db.exec("INSERT INTO topic_events(id, topic, event_key, value, timestamp_ms) VALUES "
                      "(?, ?, ?, ?, ?)",
                      {id, topic, key ? Value{*key} : Value{nullptr}, value, now_ms});
    if (!ok) return std::unexpected(ok.error());
    return {};
}

} // namespace

bool valid_topic_name(const std::string& name) {
    // The length must be under 250, so 249 is the longest name accepted; each byte is checked as
    // unsigned so bytes above 127 reach isalnum safely.
    return !name.empty() && name.size() < 250 && std::ranges::all_of(name, [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '_' || c == '-';
    });
}

Result<bool> TopicsRepo::ensure(const std::string& topic, std::int64_t now_ms) {
    // INSERT OR IGNORE leaves an existing topic row untouched, so the count of changed rows tells
    // a new topic (1) from an existing one (0).
    auto added =
        db_.exec("INSERT OR IGNORE INTO topics(name, created_ms) VALUES (?, ?)", {topic, now_ms});
    if (!added) return std::unexpected(added.error());
    if (*added == 0) return false;
    // The marker is stored as an ordinary keyless event value, so it shows up in events listings
    // and counts in stats.
    const auto marker =
        nlohmann::json{{"system", true}, {"type", "topic-created"}, {"topic", topic}}.dump();
    if (auto ok = insert_event(db_, new_uuid(), topic, std::nullopt, marker, now_ms); !ok) {
        return std::unexpected(ok.error());
    }
    return true;
}

Result<nlohmann::json> TopicsRepo::publish(const std::string& topic,
                                           const std::optional<std::string>& key,
                                           const std::string& value, std::int64_t now_ms) {
    // Whether the topic was new is dropped here; only a storage error stops the publish.
    if (auto ok = ensure(topic, now_ms); !ok) return std::unexpected(ok.error());
    const auto id = new_uuid();
    if (auto ok = insert_event(db_, id, topic, key, value, now_ms); !ok)
        return std::unexpected(ok.error());
    // The event is read back by its fresh id, so the answer has the same shape as a stored event,
    // untruncated.
    auto ev = event(topic, id);
    if (!ev) return std::unexpected(ev.error());
    return **ev;
}

Result<std::optional<nlohmann::json>> TopicsRepo::events(const std::string& topic,
                                                         const EventQuery& q) {
    auto exists = db_.query("SELECT name FROM topics WHERE name = ?", {topic});
    if (!exists) return std::unexpected(exists.error());
    // A missing topic answers an empty optional, which the route turns into a 404; an existing
    // topic with no events gives an empty list instead.
    if (exists->empty()) return std::optional<nlohmann::json>{};
    // Without before_ms, INT64_MAX lets every event pass the strict less-than; events with the
    // same timestamp are ordered by seq, newest first.
    auto rows =
        db_.query("SELECT * FROM topic_events WHERE topic = ? AND timestamp_ms < ? "
                  "ORDER BY timestamp_ms DESC, seq DESC LIMIT ?",
                  {topic, q.before_ms.value_or(INT64_MAX), static_cast<std::int64_t>(q.limit)});
    if (!rows) return std::unexpected(rows.error());
    auto list = nlohmann::json::array();
    for (const auto& r : *rows)
        list.push_back(to_json(r, q.truncate));
    return std::optional<nlohmann::json>{nlohmann::json{{"topic", topic}, {"events", list}}};
}

Result<std::optional<nlohmann::json>> TopicsRepo::event(const std::string& topic,
                                                        const std::string& id) {
    auto rows = db_.query("SELECT * FROM topic_events WHERE topic = ? AND id = ?", {topic, id});
    if (!rows) return std::unexpected(rows.error());
    if (rows->empty()) return std::optional<nlohmann::json>{};
    return std::optional<nlohmann::json>{to_json(rows->front(), std::nullopt)};
}

Result<nlohmann::json> TopicsRepo::stats(std::int64_t now_ms) {
    // SUM of the comparison counts the events inside the last day; COALESCE turns it into 0 for a
    // topic with no events, COUNT(e.seq) is then 0 as well, and MAX is NULL, which becomes a null
    // lastEventAt.
    auto rows =
        db_.query("SELECT t.name AS topic, COUNT(e.seq) AS total, "
                  "COALESCE(SUM(e.timestamp_ms >= ?), 0) AS day, MAX(e.timestamp_ms) AS last "
                  "FROM topics t LEFT JOIN topic_events e ON e.topic = t.name GROUP BY t.name "
                  "ORDER BY t.name",
                  {now_ms - kDayMs});
    if (!rows) return std::unexpected(rows.error());
    auto list = nlohmann::json::array();
    for (const auto& r : *rows) {
        list.push_back({{"topic", r.str("topic")},
                        {"eventCount", r.i64("total")},
                        {"eventCount24h", r.i64("day")},
                        {"lastEventAt",
                         r.is_null("last") ? nlohmann::json() : nlohmann::json(r.i64("last"))}});
    }
    return list;
}

Result<bool> TopicsRepo::remove(const std::string& topic) {
    // Only the topics row is deleted here; the answer is true when a row with that name existed.
    auto n = db_.exec("DELETE FROM topics WHERE name = ?", {topic});
    if (!n) return std::unexpected(n.error());
    return *n > 0;
}

} // namespace orvex::store
