/*
 * Reads an agent's rows in agent_state under a scope picked from its engine type, in three ways: a
 * count-and-bytes summary, a key-ordered range scan and a single-key lookup. Every stored
 * value_json goes through entry, which parses it as JSON or keeps the raw text as a string. For a
 * window-scoped agent, entry then swaps the value for a view of the key's latest open window,
 * using the chain the constructor compiled from the agent's operators. With an empty scope each
 * read answers as if there were no rows, without querying.
 */
#include "agents/state/state_reader.h"

#include <algorithm>
#include <utility>

namespace orvex::agents {

using nlohmann::json;

namespace {

// "streaming" and "stream" share the window scope, "llm" and "mcp" keep no state, and any other
// engine type, an absent one included, reads rule state.
std::string scope_of(const std::string& engine) {
    if (engine == "streaming" || engine == "stream") return "window";
    if (engine == "llm" || engine == "mcp") return "";
    return "rule";
}

// The running result of a key's latest open window, as the window would emit it now.
std::optional<json> window_view(const std::string& key, const json& stored,
                                const std::optional<Chain>& chain) {
    // Without a compiled chain, or with a chain that has no window, entry keeps the stored value
    // as it is.
    if (!chain || !chain->window) return std::nullopt;
    // The one key's stored value is wrapped in a whole WindowState document, with watermark 0, so
    // that from_json can parse it.
    auto state = WindowState::from_json({{"watermark", 0}, {"keys", {{key, stored}}}});
    // Checking for no windows here is what makes max_element below safe to dereference.
    if (!state || state->keys[key].empty()) return std::nullopt;
    const auto& windows = state->keys[key];
    // The window with the greatest start is the one reported.
    const auto& w = *std::ranges::max_element(windows, {}, &OpenWindow::start);
    json view = {{"key", key}, {"windowStart", w.start}, {"windowEnd", w.end}};
    const auto& aggs = chain->window->aggregations;
    // Aggregations and accumulators pair by index, up to the shorter list: 3 aggregations over 2
    // accumulators write 2 outputs.
    for (std::size_t i = 0; i < aggs.size() && i < w.acc.size(); ++i)
        view[aggs[i].output] = aggregate_result(w.acc[i], aggs[i]);
    // Counts all of the key's open windows, not only the one shown.
    view["openWindows"] = windows.size();
    return view;
}

} // namespace

StateReader::StateReader(store::Db& db, const json& agent)
    : db_(db), id_(agent.value("id", "")), scope_(scope_of(agent.value("engineType", ""))) {
    const auto config = agent.value("config", json::object());
    // Only window-scoped agents compile a chain; when the compile fails, chain_ stays empty and
    // values come back as stored.
    if (scope_ != "window" || !config.is_object()) return;
    if (auto chain = compile_chain(config.value("operators", json::array()))) chain_ = *chain;
}

StateEntry StateReader::entry(const std::string& key, const std::string& stored) const {
    // Parses without throwing; text that is not JSON becomes a JSON string.
    auto value = json::parse(stored, nullptr, false);
    if (value.is_discarded()) value = stored;
    if (scope_ == "window")
        if (auto view = window_view(key, value, chain_)) value = std::move(*view);
    return {key, std::move(value)};
}

store::Result<json> StateReader::summary() {
    std::int64_t size = 0, bytes = 0;
    if (!scope_.empty()) {
        // Bytes are the summed lengths of keys and values; COALESCE turns the NULL sum of no rows
        // into 0.
        auto rows = db_.query("SELECT COUNT(*) AS n, COALESCE(SUM(LENGTH(key) + "
                              "LENGTH(value_json)), 0) AS b FROM agent_state "
                              "WHERE agent_id = ? AND scope = ?",
                              {id_, scope_});
        if (!rows) return std::unexpected(rows.error());
        size = rows->front().i64("n");
        bytes = rows->front().i64("b");
    }
    // The hot figures repeat the total, and the cold ones and the checkpoint id are fixed.
    return json{{"agentId", id_},    {"queryable", size > 0}, {"backend", "sqlite"},
                {"totalSize", size}, {"hotSize", size},       {"hotBytes", bytes},
                {"coldSize", 0},     {"coldBytes", 0},        {"lastCheckpointId", -1}};
}

store::Result<StatePage> StateReader::scan(const ScanRange& range) {
    StatePage page;
    if (scope_.empty()) return page;
    std::string sql = "SELECT key, value_json FROM agent_state WHERE agent_id = ? AND scope = ?";
    std::vector<store::Value> params{id_, scope_};
    if (range.start) {
        sql += " AND key >= ?";
        params.emplace_back(*range.start);
    }
    if (range.end) {
        sql += " AND key < ?";
        params.emplace_back(*range.end);
    }
    sql += " ORDER BY key LIMIT ?";
    // One row past the limit is fetched so that more rows can be detected: limit 50 reads up to
    // 51, keeps 50 and sets truncated.
    params.emplace_back(static_cast<std::int64_t>(range.limit) + 1);
    auto rows = db_.query(sql, params);
    if (!rows) return std::unexpected(rows.error());
    for (const auto& r : *rows) {
        if (std::cmp_greater_equal(page.entries.size(), range.limit)) {
            page.truncated = true;
            break;
        }
        page.entries.push_back(entry(r.str("key"), r.str("value_json")));
    }
    return page;
}

store::Result<std::optional<json>> StateReader::lookup(const std::string& key) {
    if (scope_.empty()) return std::optional<json>{};
    auto rows = db_.query("SELECT value_json FROM agent_state WHERE agent_id = ? AND scope = ? "
                          "AND key = ?",
                          {id_, scope_, key});
    if (!rows) return std::unexpected(rows.error());
    if (rows->empty()) return std::optional<json>{};
    // Goes through entry, so a lookup sees the same parsed or window-view value that a scan would.
    return std::optional<json>{entry(key, rows->front().str("value_json")).value};
}

} // namespace orvex::agents
