/*
 * Compiles a streaming agent's operator list into a Chain and runs events through it. The Chain
 * holds filter, map and keyBy steps before an optional single window with its aggregations, plus
 * filter and map steps after the window. stream_step takes the window state by value and runs the
 * before steps. It folds the event into the tumbling, sliding or session windows of its key,
 * raises the shared watermark to the newest event time, and emits every window that has closed as
 * a result object passed through the after steps. stream_flush closes windows by clock time alone,
 * and both return the state for the caller to keep for the next call.
 */
#include "agents/engine/stream.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "agents/engine/operator_check.h"

namespace orvex::agents {

using nlohmann::json;

namespace {

using Fail = std::unexpected<std::string>;

std::string lower(std::string_view s) {
    std::string out(s);
    std::ranges::transform(out, out.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return std::string(s);
}

// "30s", "2m", "500ms", "1h" or a bare number of seconds, in milliseconds (at least 1).
std::optional<std::int64_t> duration_ms(std::string_view text) {
    std::string t = lower(trim(text));
    double n = 0;
    // from_chars reads the leading number and the rest is the unit: "2m" gives n = 2, unit "m" and
    // 120000 ms. Zero and negative values are rejected.
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
    if (ec != std::errc() || n <= 0) return std::nullopt;
    std::string unit = t.substr(static_cast<std::size_t>(end - t.data()));
    double scale = unit.empty() || unit == "s" ? 1000
                   : unit == "ms"              ? 1
                   : unit == "m"               ? 60'000
                   : unit == "h"               ? 3'600'000
                                               : 0;
    // An unknown unit leaves scale at 0 and fails. Results above 1e15 ms fail so the cast stays in
    // range, and tiny values round up to 1, so "0.1ms" gives 1.
    if (scale == 0 || n * scale > 1e15) return std::nullopt;
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(n * scale));
}

// The kind is the text before the first '(' and the arguments lie between it and the last ')'.
// Tumbling takes one size used as the slide too. Sliding's slide defaults to half the size but at
// least 1000 ms: "sliding(10s)" gives 5000, "sliding(1s)" gives 1000. Session stores its gap as
// the size as well.
std::expected<WindowSpec, std::string> parse_spec(const std::string& text) {
    std::size_t open = text.find('(');
    std::size_t close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return Fail("spec '" + text +
                    "' is not tumbling(size), sliding(size,slide) or session(gap)");
    std::string kind = lower(trim(text.substr(0, open)));
    std::string args = text.substr(open + 1, close - open - 1);
    std::size_t comma = args.find(',');
    auto first = duration_ms(args.substr(0, comma));
    auto second = comma == std::string::npos ? std::nullopt : duration_ms(args.substr(comma + 1));
    WindowSpec w;
    if (kind == "tumbling" && first && comma == std::string::npos) {
        w.size_ms = w.slide_ms = *first;
    } else if (kind == "sliding" && first && (comma == std::string::npos || second)) {
        w.type = WindowSpec::Type::sliding;
        w.size_ms = *first;
        w.slide_ms = second.value_or(std::max<std::int64_t>(1000, *first / 2));
    } else if (kind == "session" && first && comma == std::string::npos) {
        w.type = WindowSpec::Type::session;
        w.size_ms = w.gap_ms = *first;
    } else {
        return Fail("spec '" + text +
                    "' is not tumbling(size), sliding(size,slide) or session(gap)");
    }
    return w;
}

// The name before '(' is lower-cased, so "distinctCount" becomes distinct_count. Only count may
// have an empty field: "count()" passes and "sum()" fails.
std::expected<Aggregation, std::string> parse_aggregation(const std::string& output,
                                                          const std::string& expr) {
    std::size_t open = expr.find('(');
    std::size_t close = expr.rfind(')');
    std::string fn = lower(trim(expr.substr(0, open)));
    if (fn == "distinctcount") fn = "distinct_count";
    static const std::vector<std::string_view> known = {"count", "sum", "avg",
                                                        "min",   "max", "distinct_count"};
    if (open == std::string::npos || close == std::string::npos || close < open ||
        std::ranges::find(known, fn) == known.end())
        return Fail("aggregation '" + expr +
                    "' is not count, sum, avg, min, max or distinct_count");
    std::string field = trim(expr.substr(open + 1, close - open - 1));
    if (field.empty() && fn != "count") return Fail("aggregation '" + expr + "' needs a field");
    return Aggregation{output, fn, field};
}

// A null trigger, or an object without a type, counts as on-time. Any other JSON kind reads as ""
// and is rejected.
bool on_time_trigger(const json& trigger) {
    if (trigger.is_null()) return true;
    std::string kind = trigger.is_string()   ? lower(trigger.get<std::string>())
                       : trigger.is_object() ? lower(trigger.value("type", "ontime"))
                                             : "";
    return kind == "ontime" || kind == "on_time" || kind == "default";
}

// Reads spec with get<std::string>, so it needs check_operator_chain to have passed. Missing or
// empty aggregations become one output named "count". Outputs follow the object's key iteration
// order, and the accumulator indexes match that order.
std::expected<WindowSpec, std::string> compile_window(const json& op) {
    auto w = parse_spec(op["spec"].get<std::string>());
    if (!w) return w;
    if (!on_time_trigger(op.value("trigger", json())))
        return Fail("trigger " + op["trigger"].dump() + " is not run by this server");
    json aggs = op.value("aggregations", json::object());
    if (aggs.empty()) aggs = {{"count", "count()"}};
    for (auto& [output, expr] : aggs.items()) {
        auto agg = parse_aggregation(output, expr.get<std::string>());
        if (!agg) return Fail(agg.error());
        w->aggregations.push_back(std::move(*agg));
    }
    return w;
}

// The type is already canonical, and only filter, map or keyBy reach this function, so the final
// branch serves keyBy.
std::expected<StreamStep, std::string> compile_step(const std::string& type, const json& op) {
    StreamStep s;
    if (type == "filter") {
        auto cond = Condition::parse(op["condition"].get<std::string>());
        if (!cond)
            return Fail("condition '" + op["condition"].get<std::string>() + "' does not parse (" +
                        cond.error().detail + ")");
        s.condition = std::move(*cond);
    } else if (type == "map") {
        s.kind = StreamStep::Kind::map;
        const json fields = op.value("fields", json::object()); // kept alive for items()
        for (auto& [out, expr] : fields.items())
            s.fields.emplace_back(out, expr.get<std::string>());
    } else {
        s.kind = StreamStep::Kind::key_by;
        s.key_field = op["field"].get<std::string>();
    }
    return s;
}

} // namespace

// Validation runs first, so the dereferenced type lookup and the field reads below assume valid
// input. [filter, keyBy, window, map] gives before {filter, keyBy}, the window and after {map}.
// [window, keyBy] fails with "operator #2 (keyBy) is not run by this server after a window", and
// so does a second window.
std::expected<Chain, std::string> compile_chain(const json& operators) {
    if (auto valid = check_operator_chain(operators); !valid) return Fail(valid.error());
    Chain chain;
    for (std::size_t i = 0; i < operators.size(); ++i) {
        const json& op = operators[i];
        std::string type = *canonical_operator_type(op["type"].get<std::string>());
        std::string at = "operator #" + std::to_string(i + 1) + " (" + type + ")";
        bool plain = type == "filter" || type == "map" || type == "keyBy";
        if (type == "window" && !chain.window) {
            auto w = compile_window(op);
            if (!w) return Fail(at + ": " + w.error());
            chain.window = std::move(*w);
        } else if (plain && !(chain.window && type == "keyBy")) {
            auto s = compile_step(type, op);
            if (!s) return Fail(at + ": " + s.error());
            (chain.window ? chain.after : chain.before).push_back(std::move(*s));
        } else {
            return Fail(at + " is not run by this server" +
                        (plain || type == "window" ? " after a window" : ""));
        }
    }
    return chain;
}

namespace {

// A quoted expression gives its text without the quotes ("'x'" gives "x"). A JSON scalar gives its
// value ("42" gives 42). Anything else is a field looked up with find_field, and a missing field
// gives null.
json map_value(const json& event, const std::string& expr) {
    std::string e = trim(expr);
    if (e.size() >= 2 && (e.front() == '"' || e.front() == '\'') && e.back() == e.front())
        return e.substr(1, e.size() - 2);
    if (auto parsed = json::parse(e, nullptr, false);
        !parsed.is_discarded() && !parsed.is_structured())
        return parsed; // a number, true, false or null
    const json* v = find_field(event, e);
    return v ? *v : json(nullptr);
}

// Runs filter / map / keyBy steps; false when a filter drops the event.
bool run_steps(const std::vector<StreamStep>& steps, json& event, std::string& key) {
    for (const StreamStep& s : steps) {
        if (s.kind == StreamStep::Kind::filter) {
            if (!s.condition->matches(event)) return false;
        } else if (s.kind == StreamStep::Kind::map) {
            // A non-object event is wrapped as {"value": event}. Expressions read the incoming
            // event, not the object being built, so fields of one map cannot see each other.
            json out = event.is_object() ? event : json{{"value", event}};
            for (const auto& [field, expr] : s.fields)
                out[field] = map_value(event, expr);
            event = std::move(out);
        } else {
            const json* v = find_field(event, s.key_field);
            // A missing field gives an empty key. Strings are used as they are and other values as
            // their JSON text, so 7 becomes "7". The key stays for later steps and for windowing.
            key = v == nullptr ? "" : v->is_string() ? v->get<std::string>() : v->dump();
        }
    }
    return true;
}

// Rounds toward negative infinity: floor_div(-1, 1000) is -1, where C++ division gives 0. This
// keeps the sliding range right for times below the window size.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
}

// Finds the window by exact bounds or adds one with an empty accumulator per aggregation.
OpenWindow& window_at(std::vector<OpenWindow>& windows, std::int64_t start, std::int64_t end,
                      std::size_t aggs) {
    for (auto& w : windows)
        if (w.start == start && w.end == end) return w;
    windows.push_back({start, end, std::vector<Accumulator>(aggs)});
    return windows.back();
}

// Aggregations without a field, such as count(), receive a null value pointer.
void fold(const WindowSpec& spec, OpenWindow& w, const json& event) {
    for (std::size_t i = 0; i < spec.aggregations.size(); ++i) {
        const Aggregation& agg = spec.aggregations[i];
        accumulate(w.acc[i], agg, agg.field.empty() ? nullptr : find_field(event, agg.field));
    }
}

// A session takes the event when it falls within a gap of it; sessions it bridges merge.
void add_to_session(const WindowSpec& spec, std::vector<OpenWindow>& windows, const json& event,
                    std::int64_t t) {
    // Starts as the event's own session [t, t+gap) holding only this event.
    OpenWindow merged{t, t + spec.gap_ms, std::vector<Accumulator>(spec.aggregations.size())};
    fold(spec, merged, event);
    std::vector<OpenWindow> kept;
    for (auto& w : windows) {
        // Overlap is half-open, so a session ending exactly at t stays separate. With gap 5000,
        // [0,5000) and t = 4000 merge into [0,9000) with combined accumulators, and distinct
        // values stay sorted for binary_search.
        if (w.start < merged.end && merged.start < w.end) {
            merged.start = std::min(merged.start, w.start);
            merged.end = std::max(merged.end, w.end);
            for (std::size_t i = 0; i < merged.acc.size(); ++i) {
                Accumulator& a = merged.acc[i];
                const Accumulator& b = w.acc[i];
                a.count += b.count;
                a.numeric += b.numeric;
                a.sum += b.sum;
                if (b.min) a.min = std::min(a.min.value_or(*b.min), *b.min);
                if (b.max) a.max = std::max(a.max.value_or(*b.max), *b.max);
                for (const auto& d : b.distinct)
                    if (!std::ranges::binary_search(a.distinct, d))
                        a.distinct.insert(std::ranges::lower_bound(a.distinct, d), d);
            }
        } else {
            kept.push_back(std::move(w));
        }
    }
    kept.push_back(std::move(merged));
    windows = std::move(kept);
}

void add_to_windows(const WindowSpec& spec, WindowState& state, const std::string& key,
                    const json& event, std::int64_t t) {
    // operator[] creates an empty window list for a new key.
    auto& windows = state.keys[key];
    if (spec.type == WindowSpec::Type::session) {
        // An event whose session would already have closed (t + gap at or below the watermark) is
        // dropped.
        if (t + spec.gap_ms > state.watermark) add_to_session(spec, windows, event, t);
        return;
    }
    // Every window [k·slide, k·slide + size) that holds t and has not closed yet.
    for (std::int64_t k = floor_div(t - spec.size_ms, spec.slide_ms) + 1;
         k <= floor_div(t, spec.slide_ms); ++k) {
        std::int64_t start = k * spec.slide_ms;
        if (start + spec.size_ms <= state.watermark) continue; // late: that window has closed
        fold(spec, window_at(windows, start, start + spec.size_ms, spec.aggregations.size()),
             event);
    }
}

// Needs chain.window to be set. Each key's windows are sorted by start so closed ones are emitted
// oldest first. Each result carries key, windowStart, windowEnd and one member per aggregation,
// and an after-step filter can drop it.
std::vector<json> close_windows(const Chain& chain, WindowState& state) {
    std::vector<json> out;
    for (auto it = state.keys.begin(); it != state.keys.end();) {
        auto& windows = it->second;
        std::ranges::sort(windows, {}, &OpenWindow::start);
        for (const auto& w : windows) {
            if (w.end > state.watermark) continue;
            json result = {{"key", it->first}, {"windowStart", w.start}, {"windowEnd", w.end}};
            for (std::size_t i = 0; i < chain.window->aggregations.size(); ++i) {
                const Aggregation& agg = chain.window->aggregations[i];
                result[agg.output] = aggregate_result(w.acc[i], agg);
            }
            std::string key = it->first;
            if (run_steps(chain.after, result, key)) out.push_back(std::move(result));
        }
        std::erase_if(windows, [&](const OpenWindow& w) { return w.end <= state.watermark; });
        // Closed windows are removed, and a key left with none is erased so idle keys do not build
        // up.
        it = windows.empty() ? state.keys.erase(it) : std::next(it);
    }
    return out;
}

} // namespace

StepResult stream_step(const Chain& chain, WindowState state, const json& event,
                       std::int64_t now_ms) {
    json ev = event;
    std::string key;
    if (!run_steps(chain.before, ev, key)) return {std::move(state), {}};
    if (!chain.window) return {std::move(state), {std::move(ev)}};
    auto ts = ev.is_object() ? ev.find("timestamp") : ev.end();
    // Event time is a numeric "timestamp" in an object event, otherwise now_ms. get<std::int64_t>
    // truncates fractional values.
    std::int64_t t = ts != ev.end() && ts->is_number() ? ts->get<std::int64_t>() : now_ms;
    add_to_windows(*chain.window, state, key, ev, t);
    // The watermark is shared across keys and only moves forward, and it is raised after the event
    // is added. An event at 25000 closes [10000,20000) for every key but not its own window, whose
    // end lies beyond t.
    state.watermark = std::max(state.watermark, t);
    std::vector<json> emitted = close_windows(chain, state);
    return {std::move(state), std::move(emitted)};
}

// Without a window nothing is buffered. Otherwise the watermark rises to now_ms, never falls, and
// closes every window ending at or before it.
StepResult stream_flush(const Chain& chain, WindowState state, std::int64_t now_ms) {
    if (!chain.window) return {std::move(state), {}};
    state.watermark = std::max(state.watermark, now_ms);
    std::vector<json> emitted = close_windows(chain, state);
    return {std::move(state), std::move(emitted)};
}

} // namespace orvex::agents
