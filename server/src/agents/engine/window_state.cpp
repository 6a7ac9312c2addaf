/*
 * Folds event values into per-aggregation accumulators, reads each aggregation's result back from
 * them, and converts window state to and from JSON so the caller can keep it between events.
 * accumulate and aggregate_result share the Accumulator's fields: count takes every event,
 * numeric, sum, min and max take only numbers, and distinct is filled only for distinct_count.
 * to_json writes {watermark, keys: {key: [{start, end, acc: [...]}]}}, and from_json reads that
 * same shape back. from_json rejects the whole state at the first malformed key, window or
 * accumulator.
 */
#include <algorithm>

#include "agents/engine/stream.h"

namespace orvex::agents {

using nlohmann::json;

void accumulate(Accumulator& acc, const Aggregation& agg, const json* value) {
    // Counted before any check, so count() includes events whose field is missing, null or not a
    // number.
    ++acc.count;
    if (value == nullptr || value->is_null()) return;
    if (agg.function == "distinct_count") {
        // Texts are kept as they are and other values by their JSON text; the list stays sorted,
        // so a binary search finds the insertion point and skips values already present.
        std::string text = value->is_string() ? value->get<std::string>() : value->dump();
        auto at = std::ranges::lower_bound(acc.distinct, text);
        if (at == acc.distinct.end() || *at != text) acc.distinct.insert(at, text);
        return;
    }
    // Texts, booleans and other non-numbers count as events but add nothing to numeric, sum, min
    // or max.
    if (!value->is_number()) return;
    double d = value->get<double>();
    ++acc.numeric;
    acc.sum += d;
    // On the first number value_or yields d itself, so min and max start at that number instead of
    // a default.
    acc.min = std::min(acc.min.value_or(d), d);
    acc.max = std::max(acc.max.value_or(d), d);
}

json aggregate_result(const Accumulator& acc, const Aggregation& agg) {
    const std::string& f = agg.function;
    // count, distinct_count and sum always answer, and sum is 0 when no number was seen; avg, min
    // and max give null then. Example: values 3, "x", 5 give count 3, numeric 2, sum 8, avg 4, min
    // 3, max 5.
    if (f == "count") return acc.count;
    if (f == "distinct_count") return acc.distinct.size();
    if (f == "sum") return acc.sum;
    if (acc.numeric == 0) return nullptr;
    if (f == "avg") return acc.sum / static_cast<double>(acc.numeric);
    return f == "min" ? *acc.min : *acc.max;
}

namespace {

// Unset min and max are written as null, which acc_from_json reads back as unset.
json optional_number(const std::optional<double>& v) {
    return v ? json(*v) : json(nullptr);
}

json acc_to_json(const Accumulator& a) {
    return {{"count", a.count},
            {"numeric", a.numeric},
            {"sum", a.sum},
            {"min", optional_number(a.min)},
            {"max", optional_number(a.max)},
            {"distinct", a.distinct}};
}

std::expected<Accumulator, std::string> acc_from_json(const json& j) {
    if (!j.is_object() || !j.value("count", json()).is_number_integer() ||
        !j.value("numeric", json()).is_number_integer() || !j.value("sum", json()).is_number() ||
        !j.value("distinct", json()).is_array())
        return std::unexpected("an accumulator needs count, numeric, sum and distinct");
    Accumulator a;
    a.count = j["count"].get<std::int64_t>();
    a.numeric = j["numeric"].get<std::int64_t>();
    a.sum = j["sum"].get<double>();
    // min and max are optional: anything but a number leaves them unset.
    if (j.value("min", json()).is_number()) a.min = j["min"].get<double>();
    if (j.value("max", json()).is_number()) a.max = j["max"].get<double>();
    for (const json& d : j["distinct"]) {
        if (!d.is_string()) return std::unexpected("distinct values are texts");
        a.distinct.push_back(d.get<std::string>());
    }
    // Sorted again because accumulate's binary search needs the order, whatever order the stored
    // list had.
    std::ranges::sort(a.distinct);
    return a;
}

std::expected<OpenWindow, std::string> window_from_json(const json& j) {
    if (!j.is_object() || !j.value("start", json()).is_number_integer() ||
        !j.value("end", json()).is_number_integer() || !j.value("acc", json()).is_array())
        return std::unexpected("a window needs start, end and acc");
    OpenWindow w{j["start"].get<std::int64_t>(), j["end"].get<std::int64_t>(), {}};
    for (const json& a : j["acc"]) {
        auto acc = acc_from_json(a);
        if (!acc) return std::unexpected(acc.error());
        w.acc.push_back(std::move(*acc));
    }
    return w;
}

} // namespace

json WindowState::to_json() const {
    json out_keys = json::object();
    for (const auto& [key, windows] : keys) {
        json list = json::array();
        for (const auto& w : windows) {
            json accs = json::array();
            for (const auto& a : w.acc)
                accs.push_back(acc_to_json(a));
            list.push_back({{"start", w.start}, {"end", w.end}, {"acc", accs}});
        }
        out_keys[key] = list;
    }
    return {{"watermark", watermark}, {"keys", out_keys}};
}

std::expected<WindowState, std::string> WindowState::from_json(const json& j) {
    if (!j.is_object() || !j.value("watermark", json()).is_number_integer() ||
        !j.value("keys", json()).is_object())
        return std::unexpected("window state needs a watermark and keys");
    WindowState state;
    state.watermark = j["watermark"].get<std::int64_t>();
    // Each key's list is read in order; the first bad window stops the read, and the error names
    // its key.
    for (const auto& [key, list] : j["keys"].items()) {
        if (!list.is_array())
            return std::unexpected("the windows of key '" + key + "' are not a list");
        auto& windows = state.keys[key];
        for (const json& w : list) {
            auto window = window_from_json(w);
            if (!window) return std::unexpected("key '" + key + "': " + window.error());
            windows.push_back(std::move(*window));
        }
    }
    return state;
}

} // namespace orvex::agents
