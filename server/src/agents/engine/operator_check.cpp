/*
 * Checks a JSON array of stream operators against a static catalogue. Each type's entry lists its
 * allowed fields, the JSON kind each field must have, which fields are required, and an optional
 * extra rule. check_one normalises the type name and rewrites aliased keys. It then reports
 * unknown fields (with a spelling hint), wrong kinds and missing required fields. The extra rule
 * runs only if these checks found nothing for that operator. check_operator_chain gathers every
 * issue across the chain rather than stopping at the first.
 */
#include "agents/engine/operator_check.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <string_view>
#include <vector>

namespace orvex::agents {

using nlohmann::json;

namespace {

// `text_map` is an object with only string values. `objects` and `texts` are non-empty arrays of
// objects and of strings, respectively.
enum class Kind { text, number, boolean, any, text_or_number, text_map, objects, texts };

struct Field {
    const char* name;
    Kind kind;
    bool required = false;
};

// An extra rule: an error message, or empty when the operator passes.
using Extra = std::function<std::string(const json&)>;

struct OperatorType {
    const char* name;
    std::vector<Field> fields;
    Extra extra;
};

// Short names that keep the catalogue table compact.
constexpr Kind S = Kind::text, N = Kind::number, B = Kind::boolean, A = Kind::any;

std::string lower(std::string_view s) {
    std::string out(s);
    std::ranges::transform(out, out.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// A missing or non-string key reads as "", which blank() treats as blank.
std::string text_or_blank(const json& op, const char* key) {
    auto it = op.find(key);
    return it != op.end() && it->is_string() ? it->get<std::string>() : "";
}

// Empty text counts as blank, since all_of over nothing is true.
bool blank(std::string_view s) {
    return std::ranges::all_of(s, [](unsigned char c) { return std::isspace(c) != 0; });
}

// Checks that `key`, when present as text, is one of `allowed` (compared in lower case).
std::string one_of(const json& op, const char* key, std::vector<std::string_view> allowed,
                   const char* message) {
    auto it = op.find(key);
    if (it == op.end() || !it->is_string()) return "";
    std::string v = lower(it->get<std::string>());
    return std::ranges::find(allowed, v) == allowed.end() ? message : "";
}

// Only the first failing rule is reported.
std::string ordering_and_failure(const json& op) {
    std::string e = one_of(op, "ordering", {"preserve_input", "unordered"},
                           "ordering must be PRESERVE_INPUT or UNORDERED");
    if (!e.empty()) return e;
    return one_of(op, "onFailure", {"emit_error", "drop", "pass_through"},
                  "onFailure must be EMIT_ERROR, DROP or PASS_THROUGH");
}

// Tuning fields shared by the operators that call out to other services.
std::vector<Field> concurrency() {
    return {{"parallelism", N},    {"queueSize", N}, {"timeoutMs", N}, {"maxRetries", N},
            {"retryBackoffMs", N}, {"ordering", S},  {"onFailure", S}};
}

std::vector<Field> with(std::vector<Field> a, const std::vector<Field>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Presence alone is enough, so "fields": {} passes.
std::string map_extra(const json& op) {
    if (op.contains("fields") || op.contains("targetType")) return "";
    return R"(map operator does nothing — provide a "fields" object (e.g. {"out":"value"}) or a "targetType" string)";
}

// The kind check has already required "branches" to be a non-empty array of objects. This rule
// adds that each branch needs non-blank condition and topic text.
std::string branch_extra(const json& op) {
    for (const json& b : op.value("branches", json::array())) {
        if (!b.is_object() || blank(text_or_blank(b, "condition")) ||
            blank(text_or_blank(b, "topic")))
            return "each branch needs a non-blank \"condition\" and \"topic\"";
    }
    return "";
}

// The function name is matched case-insensitively. Only "count" may omit "field".
std::string reduce_extra(const json& op) {
    std::string fn = lower(text_or_blank(op, "function"));
    static const std::vector<std::string_view> fns = {"sum",  "min",   "max",   "first",
                                                      "last", "count", "concat"};
    if (std::ranges::find(fns, fn) == fns.end())
        return "function must be one of sum, min, max, first, last, count, concat";
    if (fn != "count" && !op.contains("field")) return "function " + fn + " needs \"field\"";
    return "";
}

// "key" is required, so it is present by the time this runs. An array key is accepted when
// non-empty, whatever its items are.
std::string dedup_extra(const json& op) {
    const json& key = op["key"];
    if (key.is_string() && !blank(key.get<std::string>())) return "";
    if (key.is_array() && !key.empty()) return "";
    return "key must be a non-blank string or a non-empty list";
}

std::string bandit_extra(const json& op) {
    std::string e =
        one_of(op, "policy", {"ucb1", "epsilon_greedy", "epsilon-greedy", "epsilongreedy"},
               "policy must be ucb1 or epsilon_greedy");
    if (!e.empty()) return e;
    auto eps = op.find("epsilon");
    // The range applies only to a numeric epsilon; a non-number has already been reported as the
    // wrong kind.
    if (eps != op.end() && eps->is_number() && (eps->get<double>() < 0 || eps->get<double>() > 1))
        return "epsilon must be within [0, 1]";
    return "";
}

std::string process_extra(const json& op) {
    std::string e = one_of(op, "timer",
                           {"processing", "processing_time", "processingtime", "wall", "wallclock",
                            "event", "event_time", "eventtime"},
                           "timer must be processing or event");
    if (e.empty())
        e = one_of(op, "onTimeout", {"emit", "drop", "none", "noop"},
                   "onTimeout must be emit, drop, none or noop");
    const json& t = op["timeout"];
    // Only a numeric timeout is checked against zero. A text timeout such as "5s" passes.
    if (e.empty() && t.is_number() && t.get<double>() <= 0) e = "timeout must be positive";
    return e;
}

// Built once, on the first call. This order is the order shown in "valid types", and it decides
// which field a spelling hint suggests first.
const std::vector<OperatorType>& catalogue() {
    static const std::vector<OperatorType> types = {
        {"filter", {{"condition", S, true}}, {}},
        {"map", {{"fields", Kind::text_map}, {"targetType", S}}, map_extra},
        {"flatMap", {{"splitField", S, true}}, {}},
        {"keyBy", {{"field", S, true}}, {}},
        {"window",
         {{"spec", S, true}, {"aggregations", Kind::text_map}, {"outputTopic", S}, {"trigger", A}},
         {}},
        {"cep",
         {{"sequence", Kind::objects, true}, {"within", Kind::text_or_number}, {"name", S}},
         {}},
        {"enrich", {{"lookupTopic", S, true}, {"keyField", S, true}, {"leftTopicHint", S}}, {}},
        {"enrichAsync", with({{"url", S, true}}, concurrency()),
         [](const json& op) {
             return blank(text_or_blank(op, "url")) ? "url must not be blank"
                                                    : ordering_and_failure(op);
         }},
        {"branch", {{"branches", Kind::objects, true}}, branch_extra},
        {"broadcastJoin",
         {{"joinKeyField", S, true},
          {"streamingTopic", S},
          {"name", S},
          {"maxBytes", N},
          {"refreshMode", S},
          {"intervalMillis", N}},
         [](const json& op) {
             return one_of(op, "refreshMode", {"cdc", "periodic", "explicit"},
                           "refreshMode must be cdc, periodic or explicit");
         }},
        {"cdcJoin",
         {{"source", S, true}, {"joinKey", S}, {"table", S}, {"stateBackend", S}},
         [](const json& op) -> std::string {
             return blank(text_or_blank(op, "joinKey")) ? "joinKey (or keyField) must not be blank"
                                                        : "";
         }},
        {"mapLlm",
         with({{"prompt", S, true},
               {"outputField", S, true},
               {"model", S},
               {"temperature", N},
               {"maxTokens", N},
               {"maxCallsPerSec", N}},
              concurrency()),
         ordering_and_failure},
        {"extract",
         {{"instruction", S, true},
          {"schema", Kind::text_map, true},
          {"model", S},
          {"temperature", N},
          {"maxTokens", N},
          {"parallelism", N},
          {"ordering", S},
          {"onFailure", S}},
         ordering_and_failure},
        {"mcpCall",
         with({{"tool", S, true},
               {"args", A},
               {"outputField", S},
               {"idempotencyKey", S},
               {"idempotencyToken", S}},
              concurrency()),
         [](const json& op) -> std::string {
             if (op.contains("args") && !op["args"].is_object()) return "args must be an object";
             return ordering_and_failure(op);
         }},
        {"mlPredict",
         with({{"model", S, true}, {"inputFields", Kind::texts, true}, {"outputField", S, true}},
              concurrency()),
         {}},
        {"mlTrain",
         {{"model", S, true},
          {"inputFields", Kind::texts, true},
          {"labelField", S, true},
          {"labelThreshold", N},
          {"outputTensorName", S},
          {"retrainEvery", N},
          {"minRows", N},
          {"maxBuffer", N}},
         {}},
        {"bandit",
         {{"arms", Kind::texts, true},
          {"policy", S},
          {"epsilon", N},
          {"contextField", S},
          {"armField", S},
          {"rewardField", S},
          {"outputField", S},
          {"dropRewardEvents", B}},
         bandit_extra},
        {"wasm", with({{"module", S, true}}, concurrency()), {}},
        {"publish",
         with({{"platforms", Kind::objects, true},
               {"outputField", S},
               {"idempotencyKey", S},
               {"idempotencyToken", S}},
              concurrency()),
         ordering_and_failure},
        {"explode", {{"arrayField", S, true}, {"elementField", S, true}}, {}},
        {"reduce",
         {{"function", S, true}, {"field", S}, {"key", S}, {"outputField", S}, {"separator", S}},
         reduce_extra},
        {"aggregate",
         {{"aggregations", Kind::text_map, true}, {"key", S}},
         [](const json& op) -> std::string {
             return op["aggregations"].empty() ? "aggregations must not be empty" : "";
         }},
        {"dedup", {{"key", A, true}, {"window", Kind::text_or_number}}, dedup_extra},
        {"join",
         {{"leftTopic", S, true},
          {"rightTopic", S, true},
          {"window", Kind::text_or_number, true},
          {"on", S},
          {"joinType", S},
          {"outputTopic", S}},
         [](const json& op) {
             return one_of(op, "joinType", {"inner", "left", "right", "full"},
                           "joinType must be inner, left, right or full");
         }},
        {"process",
         {{"timeout", Kind::text_or_number, true},
          {"key", S},
          {"timer", S},
          {"reset", B},
          {"passThrough", B},
          {"onTimeout", S},
          {"outputType", S},
          {"stateFields", Kind::texts},
          {"outputTopic", S}},
         process_extra},
        // The form's feedback loop, stored as its own operator.
        {"iterative",
         {{"operatorId", S},
          {"maxIterations", N},
          {"convergenceThreshold", N},
          {"externalSignalTopic", S}},
         {}},
    };
    return types;
}

// The default branch covers the remaining value types: signed, unsigned and floating-point
// numbers.
const char* kind_of(const json& v) {
    switch (v.type()) {
    case json::value_t::string:
        return "string";
    case json::value_t::boolean:
        return "boolean";
    case json::value_t::object:
        return "object";
    case json::value_t::array:
        return "array";
    case json::value_t::null:
        return "null";
    case json::value_t::discarded:
    case json::value_t::binary:
        return "other";
    default:
        return "number";
    }
}

// "" when the value has the kind, else "expected ..., got ...".
std::string kind_problem(Kind kind, const json& v) {
    auto got = [&](const char* expected) {
        return std::string("expected ") + expected + ", got " + kind_of(v);
    };
    switch (kind) {
    case Kind::text:
        return v.is_string() ? "" : got("string");
    case Kind::number:
        return v.is_number() ? "" : got("number");
    case Kind::boolean:
        return v.is_boolean() ? "" : got("boolean");
    case Kind::any:
        return "";
    case Kind::text_or_number:
        return v.is_string() || v.is_number() ? "" : got("string or number");
    case Kind::text_map:
        if (!v.is_object()) return got("object");
        for (auto& [k, item] : v.items()) {
            if (!item.is_string())
                return "expected all values to be strings, \"" + k + "\" is " + kind_of(item);
        }
        return "";
    case Kind::objects:
    case Kind::texts: {
        if (!v.is_array() || v.empty()) return got("non-empty array");
        bool objects = kind == Kind::objects;
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (objects ? !v[i].is_object() : !v[i].is_string())
                return std::string("expected all items to be ") +
                       (objects ? "objects" : "strings") + ", item " + std::to_string(i) + " is " +
                       kind_of(v[i]);
        }
        return "";
    }
    }
    return "";
}

// Levenshtein distance using a single row. `diagonal` holds the previous row's value at j − 1. For
// example, "timout" against "timeout" gives 1.
std::size_t edit_distance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t up = row[j];
            row[j] =
                std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// Suggests the first catalogue field that, in lower case, is an anagram of the key, within one
// edit, or contained in it or containing it. "kye" gives "key" by the anagram test, and
// "ouputField" gives "outputField". If none matches, all field names are listed.
std::string unknown_field_hint(const OperatorType& type, const std::string& key) {
    std::string k = lower(key);
    std::string names;
    for (const Field& f : type.fields) {
        std::string n = lower(f.name);
        std::string sorted_k = k, sorted_n = n; // the same letters in another order
        std::ranges::sort(sorted_k);
        std::ranges::sort(sorted_n);
        if (sorted_k == sorted_n) return std::string(" — did you mean \"") + f.name + "\"?";
        if (edit_distance(k, n) <= 1 || n.find(k) != std::string::npos ||
            k.find(n) != std::string::npos)
            return std::string(" — did you mean \"") + f.name + "\"?";
        names += (names.empty() ? "" : ", ") + std::string(f.name);
    }
    return " — valid fields: " + names;
}

// Exact, case-sensitive lookup. Callers pass names from canonical_operator_type, so the result at
// the call in check_one is never null.
const OperatorType* find_type(const std::string& canonical) {
    for (const auto& t : catalogue())
        if (canonical == t.name) return &t;
    return nullptr;
}

// The operator with aliased keys under their catalogue names (cdcJoin's keyField is its joinKey).
json canonical_keys(const OperatorType& type, json op) {
    if (std::string_view(type.name) == "cdcJoin" && op.contains("keyField") &&
        !op.contains("joinKey")) {
        op["joinKey"] = op["keyField"];
        op.erase("keyField");
    }
    return op;
}

void check_one(const json& raw, std::size_t index, std::vector<std::string>& issues) {
    // Messages before the type is known use the 0-based index. After that they use "#" with a
    // 1-based number: index 0 becomes "Operator #1".
    std::string at = "Operator at index " + std::to_string(index);
    if (!raw.is_object()) {
        issues.push_back(at + " must be a JSON object, got " + kind_of(raw) + ".");
        return;
    }
    if (!raw.contains("type") || !raw["type"].is_string()) {
        issues.push_back(at + " is missing a string \"type\" field.");
        return;
    }
    std::string n = "Operator #" + std::to_string(index + 1);
    auto canonical = canonical_operator_type(raw["type"].get<std::string>());
    if (!canonical) {
        std::string names;
        for (const auto& t : catalogue())
            names += (names.empty() ? "" : ", ") + std::string(t.name);
        issues.push_back(n + " has unknown type \"" + raw["type"].get<std::string>() +
                         "\" — valid types: " + names);
        return;
    }
    const OperatorType& type = *find_type(*canonical);
    json op = canonical_keys(type, raw);
    std::string prefix = n + " (" + type.name + "): ";
    std::size_t before = issues.size();
    for (auto& [key, value] : op.items()) {
        // "type" and "name" are skipped here, so neither is ever reported as unknown or
        // kind-checked.
        if (key == "type" || key == "name") continue;
        // Field names must match exactly. A case slip such as "Condition" is reported as unknown,
        // with a hint.
        auto f = std::ranges::find_if(type.fields, [&](const Field& x) { return key == x.name; });
        if (f == type.fields.end()) {
            issues.push_back(prefix + "unknown field \"" + key + "\"" +
                             unknown_field_hint(type, key));
        } else if (std::string p = kind_problem(f->kind, value); !p.empty()) {
            issues.push_back(prefix + "field \"" + key + "\" — " + p);
        }
    }
    for (const Field& f : type.fields) {
        if (f.required && !op.contains(f.name))
            issues.push_back(prefix + "missing required field \"" + f.name + "\".");
    }
    // Comparing against `before` limits the extra rule to operators that added no issue of their
    // own.
    if (issues.size() == before && type.extra) {
        if (std::string e = type.extra(op); !e.empty()) issues.push_back(prefix + e);
    }
}

} // namespace

// Lowers the name and turns '-' into '_' before comparing with the lowered catalogue names, so
// "FLATMAP" gives flatMap. The alias table is checked only after that: "flat-map" becomes
// "flat_map", which maps to flatMap. The catalogue's spelling is returned.
std::optional<std::string> canonical_operator_type(const std::string& type) {
    std::string t = lower(type);
    std::ranges::replace(t, '-', '_');
    for (const auto& entry : catalogue())
        if (lower(entry.name) == t) return entry.name;
    static const std::vector<std::pair<std::string_view, std::string_view>> aliases = {
        {"flat_map", "flatMap"},
        {"key_by", "keyBy"},
        {"pattern", "cep"},
        {"enrich_async", "enrichAsync"},
        {"broadcast_join", "broadcastJoin"},
        {"cdc_join", "cdcJoin"},
        {"stream_table_cdc_join", "cdcJoin"},
        {"map_llm", "mapLlm"},
        {"mcp_call", "mcpCall"},
        {"ml_predict", "mlPredict"},
        {"ml_train", "mlTrain"},
        {"fanout", "explode"},
        {"distinct", "dedup"},
    };
    for (auto [alias, name] : aliases)
        if (alias == t) return std::string(name);
    return std::nullopt;
}

// An empty array passes. A single issue is returned as-is. Several issues are returned as one
// text, each on its own line prefixed with "• ".
std::expected<void, std::string> check_operator_chain(const json& operators) {
    if (!operators.is_array()) return std::unexpected("operators must be a list");
    std::vector<std::string> issues;
    for (std::size_t i = 0; i < operators.size(); ++i)
        check_one(operators[i], i, issues);
    if (issues.empty()) return {};
    if (issues.size() == 1) return std::unexpected(issues.front());
    std::string all;
    for (const auto& issue : issues)
        all += (all.empty() ? "• " : "\n• ") + issue;
    return std::unexpected(all);
}

} // namespace orvex::agents
