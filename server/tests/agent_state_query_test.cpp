// State queries as pure functions: filter clauses and combinators over one value, the refusals of
// malformed filters and requests, and listing and grouping over a small set of entries.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "agents/state/filter.h"
#include "agents/state/state_query.h"

namespace {

using nlohmann::json;
using orvex::agents::StateEntry;
using orvex::agents::StateFilter;

// Builds one filter clause. The value key is added only when a non-null value is given, so exists
// and notexists clauses carry none, and a clause given an explicit null value looks the same as
// one without.
json clause(const std::string& field, const std::string& op, const json& value = nullptr) {
    json c = {{"field", field}, {"op", op}};
    if (!value.is_null()) c["value"] = value;
    return c;
}

// The single document every filter case is matched against. It mixes an integer, the text "007", a
// boolean, an array, a nested object and a key present with null, so the cases can show that
// comparison respects each value's JSON type.
const json kValue = json::parse(R"j({"amount": 150, "tier": "gold", "tags": ["vip", "eu"],
    "name": "Alice Smith", "customer": {"country": "FR"}, "code": "007", "active": true,
    "note": null})j");

// Equality holds across the integer and floating forms of one number, but never between a number
// and text or between a boolean and text. neq holds on an absent field, while ordering on an
// absent field fails. contains is a case-sensitive substring test on text and a membership test on
// arrays. exists is true for a present null, and a null filter parses and matches everything.
TEST(StateFilter, ClausesAndCombinatorsMatchTypedValues) {
    struct Case {
        json filter;
        bool matches;
    };
    // Dotted fields such as customer.country step into nested objects, and text orders lexically,
    // so "gold" is greater than "f".
    const Case cases[] = {
        {clause("amount", "eq", 150), true},
        {clause("amount", "eq", 150.0), true},
        {clause("amount", "eq", "150"), false}, // a text never equals a number
        {clause("code", "eq", "007"), true},
        {clause("code", "eq", 7), false},
        {clause("active", "eq", true), true},
        {clause("active", "eq", "true"), false},
        {clause("tier", "neq", "silver"), true},
        {clause("tier", "neq", "gold"), false},
        {clause("missing", "neq", "x"), true},
        {clause("amount", "gt", 100), true},
        {clause("amount", "gt", 150), false},
        {clause("amount", "gte", 150), true},
        {clause("amount", "lt", 150), false},
        {clause("amount", "lte", 150), true},
        {clause("amount", "gt", "100"), false}, // numbers and texts do not order
        {clause("tier", "gt", "f"), true},
        {clause("missing", "lt", 1), false},
        {clause("name", "contains", "Smith"), true},
        {clause("name", "contains", "smith"), false},
        {clause("tags", "contains", "vip"), true},
        {clause("tags", "contains", "us"), false},
        {clause("amount", "contains", 1), false},
        {clause("tier", "in", {"silver", "gold"}), true},
        {clause("tier", "in", {"bronze"}), false},
        {clause("amount", "in", {"150"}), false},
        {clause("note", "exists"), true},
        {clause("missing", "exists"), false},
        {clause("missing", "notexists"), true},
        {clause("amount", "notexists"), false},
        {clause("customer.country", "eq", "FR"), true},
        {clause("customer.city", "exists"), false},
        {{{"and", {clause("amount", "gt", 100), clause("tier", "eq", "gold")}}}, true},
        {{{"and", {clause("amount", "gt", 100), clause("tier", "eq", "silver")}}}, false},
        {{{"or", {clause("tier", "eq", "silver"), clause("amount", "lt", 200)}}}, true},
        {{{"or", {clause("tier", "eq", "silver"), clause("amount", "gt", 200)}}}, false},
        {{{"not", clause("tier", "eq", "gold")}}, false},
        {{{"not", {{"or", {clause("tier", "eq", "silver"), clause("amount", "gt", 200)}}}}}, true},
        {nullptr, true},
    };
    for (const auto& c : cases) {
        auto f = StateFilter::parse(c.filter);
        // ASSERT rather than EXPECT: a refused filter ends the test before f is dereferenced on
        // the next line.
        ASSERT_TRUE(f) << c.filter.dump() << ": " << f.error();
        EXPECT_EQ(f->matches(kValue), c.matches) << c.filter.dump();
    }
}

// A filter `depth` levels deep, alternating not and single-member and.
json nested(int depth) {
    // Depth 1 is the bare clause, and each later level wraps the previous filter: in not at even
    // levels and in a one-member and at odd ones. For depth 8, levels 2, 4, 6 and 8 are nots and
    // levels 3, 5 and 7 are ands; depth 9 adds one more and.
    json f = clause("amount", "gt", 1);
    for (int level = 2; level <= depth; ++level)
        f = level % 2 == 0 ? json{{"not", f}} : json{{"and", {f}}};
    return f;
}

TEST(StateFilter, NestingUpToEightLevelsIsAccepted) {
    auto eight = StateFilter::parse(nested(8));
    ASSERT_TRUE(eight) << eight.error();
    EXPECT_TRUE(eight->matches(kValue)); // four nots cancel out
    auto nine = StateFilter::parse(nested(9));
    ASSERT_FALSE(nine);
    // Depth 9 must be refused with a message naming the limit, not merely fail to match.
    EXPECT_NE(nine.error().find("deeper than 8"), std::string::npos) << nine.error();
}

// Operators are case-sensitive, and an empty field counts as absent. and and or need a non-empty
// array, so a single object under or is refused. in needs an array, and a bare string is not a
// clause. An error inside a combinator member surfaces with that member's own message.
TEST(StateFilter, MalformedFiltersAreRefusedWithTheReason) {
    struct Case {
        json filter;
        std::string says;
    };
    const Case cases[] = {
        {clause("amount", "between", 1), "Unknown filter operator: between"},
        {clause("amount", "EQ", 1), "Unknown filter operator: EQ"},
        {{{"field", "amount"}}, "needs an op"},
        {{{"op", "eq"}, {"value", 1}}, "needs a field"},
        {clause("", "eq", 1), "needs a field"},
        {{{"and", json::array()}}, "non-empty list"},
        {{{"or", clause("a", "eq", 1)}}, "non-empty list"},
        {clause("tier", "in", "gold"), "list of values"},
        {"amount > 1", "must be a clause"},
        {{{"and", {clause("a", "eq", 1), clause("b", "nope", 1)}}},
         "Unknown filter operator: nope"},
    };
    for (const auto& c : cases) {
        auto f = StateFilter::parse(c.filter);
        ASSERT_FALSE(f) << c.filter.dump();
        EXPECT_NE(f.error().find(c.says), std::string::npos)
            << c.filter.dump() << " → " << f.error();
    }
}

// Six entries in key order that exercise grouping edge cases: d has no amount, e has a text
// amount, and f holds plain text rather than an object, so it has no region at all.
const std::vector<StateEntry> kEntries = {
    {"a", {{"region", "eu"}, {"amount", 10}}},      {"b", {{"region", "eu"}, {"amount", 30}}},
    {"c", {{"region", "us"}, {"amount", 5}}},       {"d", {{"region", "us"}}},
    {"e", {{"region", "apac"}, {"amount", "n/a"}}}, {"f", "plain"},
};

// Parses the body and runs the query over kEntries, passing unscanned through. EXPECT is used, so
// a refused body records a failure and yields a null answer.
json run(const json& body, bool unscanned = false) {
    auto q = orvex::agents::parse_state_query(body);
    EXPECT_TRUE(q) << body.dump() << ": " << (q ? "" : q.error());
    return q ? orvex::agents::run_state_query(*q, kEntries, unscanned) : json();
}

std::vector<std::string> keys_of(const json& answer) {
    std::vector<std::string> out;
    for (const auto& e : answer["entries"])
        out.push_back(e["key"]);
    return out;
}

// An empty body returns every entry ungrouped. matchedCount counts every match even past the
// limit: five entries have a region (all but f), two are returned and truncated is set.
// totalScanned is six because every entry is examined.
TEST(StateQuery, EntriesAreFilteredLimitedAndMarkedTruncated) {
    auto all = run(json::object());
    EXPECT_EQ(all["grouped"], false);
    EXPECT_EQ(keys_of(all), (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
    EXPECT_EQ(all["truncated"], false);

    auto eu = run({{"filter", clause("region", "eq", "eu")}});
    EXPECT_EQ(keys_of(eu), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(eu["matchedCount"], 2);
    EXPECT_EQ(eu["totalScanned"], 6);

    auto limited = run({{"limit", 2}, {"filter", clause("region", "exists")}});
    EXPECT_EQ(keys_of(limited), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(limited["matchedCount"], 5);
    EXPECT_EQ(limited["truncated"], true);

    // Entries left unscanned make the answer truncated even when everything seen fits.
    EXPECT_EQ(run({{"filter", clause("region", "eq", "eu")}}, true)["truncated"], true);
}

// Without an aggregate, each group's value is its count; with one, only numeric values of
// aggregateField feed it. Traced for avg: eu is (10 + 30) / 2 = 20, and us is 5 because d lacks
// amount, though its count stays 2. apac is null because its only amount is text, and f, which has
// no region, falls into the group keyed "null". The aggregate name is accepted in upper case, and
// group keys are rendered as text, so grouping by amount gives "10" and "30".
TEST(StateQuery, GroupsCarryCountAndAggregateLargestFirst) {
    struct Case {
        json body;
        json groups;
    };
    const json region = "region";
    const Case cases[] = {
        {{{"groupBy", region}}, json::parse(R"j([{"groupKey": "eu", "count": 2, "value": 2},
            {"groupKey": "us", "count": 2, "value": 2}, {"groupKey": "apac", "count": 1, "value": 1},
            {"groupKey": "null", "count": 1, "value": 1}])j")},
        {{{"groupBy", region}, {"aggregate", "avg"}, {"aggregateField", "amount"}},
         json::parse(R"j([{"groupKey": "eu", "count": 2, "value": 20.0},
            {"groupKey": "us", "count": 2, "value": 5.0},
            {"groupKey": "apac", "count": 1, "value": null},
            {"groupKey": "null", "count": 1, "value": null}])j")},
        {{{"groupBy", region},
          {"aggregate", "SUM"},
          {"aggregateField", "amount"},
          {"filter", clause("region", "in", {"eu", "us"})}},
         json::parse(R"j([{"groupKey": "eu", "count": 2, "value": 40.0},
            {"groupKey": "us", "count": 2, "value": 5.0}])j")},
        {{{"groupBy", region}, {"aggregate", "min"}, {"aggregateField", "amount"}, {"limit", 1}},
         json::parse(R"j([{"groupKey": "eu", "count": 2, "value": 10.0}])j")},
        {{{"groupBy", region}, {"aggregate", "max"}, {"aggregateField", "amount"}, {"limit", 1}},
         json::parse(R"j([{"groupKey": "eu", "count": 2, "value": 30.0}])j")},
        {{{"groupBy", "amount"}, {"filter", clause("region", "eq", "eu")}},
         json::parse(R"j([{"groupKey": "10", "count": 1, "value": 1},
            {"groupKey": "30", "count": 1, "value": 1}])j")},
    };
    for (const auto& c : cases) {
        auto answer = run(c.body);
        EXPECT_EQ(answer["grouped"], true);
        EXPECT_EQ(answer["groups"], c.groups) << c.body.dump() << " → " << answer.dump();
        // Only the cases with limit 1 ask for fewer groups than exist, so truncated is expected
        // exactly when the body has a limit.
        EXPECT_EQ(answer["truncated"], c.body.contains("limit")) << c.body.dump();
    }
}

// parse_state_query refuses these before any entry is seen. sum and avg without aggregateField are
// refused even with no groupBy, and filter errors come back in the same wording StateFilter::parse
// gives.
TEST(StateQuery, BadRequestsAreRefused) {
    struct Case {
        json body;
        std::string says;
    };
    const Case cases[] = {
        {{{"groupBy", "region"}, {"aggregate", "sum"}},
         "aggregate=sum requires an aggregate field"},
        {{{"aggregate", "avg"}}, "aggregate=avg requires an aggregate field"},
        {{{"groupBy", "region"}, {"aggregate", "median"}, {"aggregateField", "a"}},
         "Unknown aggregate: median"},
        {{{"limit", "ten"}}, "limit must be a number"},
        {{{"filter", clause("a", "like", "x")}}, "Unknown filter operator: like"},
        {{{"filter", nested(9)}}, "deeper than 8"},
    };
    for (const auto& c : cases) {
        auto q = orvex::agents::parse_state_query(c.body);
        ASSERT_FALSE(q) << c.body.dump();
        EXPECT_NE(q.error().find(c.says), std::string::npos) << q.error();
    }
}

// state_limit accepts every given value and clamps it: absent means 50, zero and negatives become
// 1, and anything above 1000 becomes 1000. A fraction is cut toward zero, so 2.9 gives 2.
TEST(StateQuery, LimitsAreClampedIntoTheirBounds) {
    struct Case {
        json given;
        int limit;
    };
    const Case cases[] = {{nullptr, 50}, {0, 1}, {-5, 1}, {7, 7}, {5000, 1000}, {2.9, 2}};
    for (const auto& c : cases) {
        auto limit = orvex::agents::state_limit(c.given);
        ASSERT_TRUE(limit) << c.given.dump();
        EXPECT_EQ(*limit, c.limit) << c.given.dump();
    }
}

} // namespace
