/*
 * Tests the rule engine in three layers. Condition::parse turns condition text into a matcher,
 * which is checked against one sample order. compile_rules and evaluate_rules turn a rules config
 * into the ordered list of actions that one event triggers. check_rule_config validates a stored
 * config and names the offending rule in its message. The describe helper flattens actions into
 * short strings so whole action lists can be compared at once; tests share only constant inputs.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "agents/engine/rule_check.h"
#include "agents/engine/rules.h"

namespace {

using nlohmann::json;
using orvex::agents::Condition;
using orvex::agents::EmitAction;
using orvex::agents::RuleAction;
using orvex::agents::StateAction;

// Sample event: qty is the text "7", note is present but null, tags is an array, and tier sits
// only under payload.customer. This lets conditions probe type coercion, null, arrays and the
// payload lookup.
const json order = json::parse(R"({
    "amount": 250, "country": "FR", "email": "ops@example.com", "note": null,
    "qty": "7", "tags": ["vip", "late"],
    "payload": {"customer": {"tier": "gold"}}
})");

struct ConditionCase {
    const char* text;
    bool expected;
};

// Values may be bare, double-quoted or single-quoted, and a number compares numerically with
// numeric text, so "7" is below 10. contains works on text and arrays, and operators have snake
// and camel spellings. matches applies to a number through its text, so 250 matches ^2\d\d$. IN is
// accepted in either case, exists is false for null, and array elements are reached by index
// (tags.0). "true" and the empty text always hold.
TEST(RuleCondition, EachOperatorHoldsOrNot) {
    const ConditionCase cases[] = {
        {"amount > 100", true},
        {"amount > 250", false},
        {"amount >= 250", true},
        {"amount < 250", false},
        {"amount <= 250", true},
        {"amount == 250", true},
        {"amount != 250", false},
        {"country == \"FR\"", true},
        {"country == FR", true},
        {"country == 'DE'", false},
        {"country != \"DE\"", true},
        {"qty == 7", true},  // a number meets its text
        {"qty > 10", false}, // numeric, not text order ("7" > "10" as text)
        {"email contains \"@example\"", true},
        {"email contains \"@other\"", false},
        {"tags contains \"vip\"", true},
        {"tags contains \"new\"", false},
        {"email starts_with \"ops\"", true},
        {"email startsWith \"dev\"", false},
        {"email ends_with \".com\"", true},
        {"email endsWith \".org\"", false},
        {"email matches \"^[a-z]+@example\\\\.com$\"", true},
        {"email matches \"^dev@\"", false},
        {"amount matches \"^2\\\\d\\\\d$\"", true},
        {"country IN [FR, DE]", true},
        {"country in [\"IT\", \"ES\"]", false},
        {"amount IN [100, 250]", true},
        {"email exists", true},
        {"note exists", false},
        {"missing exists", false},
        {"payload.customer.tier == \"gold\"", true},
        {"customer.tier == \"gold\"", true}, // looked up under payload
        {"tags.0 == \"vip\"", true},
        {"true", true},
        {"", true},
        {"false", false},
    };
    for (const auto& c : cases) {
        auto cond = Condition::parse(c.text);
        ASSERT_TRUE(cond) << c.text << ": " << cond.error().detail;
        EXPECT_EQ(cond->matches(order), c.expected) << c.text;
    }
}

// An absent field, or a path that runs through a number such as amount.deeper, fails every
// operator, != included. This differs from StateFilter, where neq holds on an absent field.
TEST(RuleCondition, MissingFieldsNeverMatch) {
    for (const char* text :
         {"missing == 1", "missing != 1", "missing > 0", "missing < 0", "missing contains \"a\"",
          "missing matches \".*\"", "missing IN [1]", "amount.deeper == 1"}) {
        auto cond = Condition::parse(text);
        ASSERT_TRUE(cond) << text;
        EXPECT_FALSE(cond->matches(order)) << text;
    }
}

// AND groups first. "amount > 900 AND country == DE OR email exists" is (false and false) or true,
// hence true, while parentheses force (true or false) and false, hence false. && and || and a
// lowercase and are accepted too.
TEST(RuleCondition, AndBindsTighterThanOr) {
    const ConditionCase cases[] = {
        {"amount > 100 AND country == \"FR\"", true},
        {"amount > 100 AND country == \"DE\"", false},
        {"amount > 900 OR country == \"FR\"", true},
        {"amount > 900 OR country == \"DE\"", false},
        {"amount > 900 AND country == \"DE\" OR email exists", true},
        {"email exists OR amount > 900 AND country == \"DE\"", true},
        {"(email exists OR amount > 900) AND country == \"DE\"", false},
        {"amount > 100 && country == FR || missing exists", true},
        {"amount > 100 and country == FR", true},
    };
    for (const auto& c : cases) {
        auto cond = Condition::parse(c.text);
        ASSERT_TRUE(cond) << c.text;
        EXPECT_EQ(cond->matches(order), c.expected) << c.text;
    }
}

// Each text must be refused at parse time: a bad operator, a missing side, a dangling AND, an
// unclosed parenthesis or quote, IN without brackets, a list after ==, or list items without
// commas.
TEST(RuleCondition, MalformedTextIsRejected) {
    for (const char* text :
         {"amount >>> 100", "amount >", "amount 100", "amount > 100 AND", "(amount > 100",
          "country IN FR", "country == [FR]", "country == \"FR", "> 100", "country IN [FR DE]"}) {
        EXPECT_FALSE(Condition::parse(text)) << text;
    }
}

json rules_of(const char* text) {
    return json::parse(text);
}

// What the actions say, as compact text: "emit(topic|-):payload-key=value" / "state(key op value)".
std::vector<std::string> describe(const std::vector<RuleAction>& actions) {
    std::vector<std::string> out;
    for (const auto& a : actions) {
        if (auto* e = std::get_if<EmitAction>(&a.what)) {
            out.push_back(a.rule + ":emit>" + e->target.value_or("-"));
        } else {
            auto& s = std::get<StateAction>(a.what);
            out.push_back(a.rule + ":" + s.operation + " " + s.key + " " + s.value.dump());
        }
    }
    return out;
}

// Compiles and evaluates. EXPECT is used, so a config that fails to compile records a failure and
// yields an empty list.
std::vector<std::string> run(const json& config, const json& event) {
    auto set = orvex::agents::compile_rules(config);
    EXPECT_TRUE(set) << (set ? "" : set.error());
    return set ? describe(orvex::agents::evaluate_rules(*set, event)) : std::vector<std::string>{};
}

// Stored out of priority order so the tests show sorting: big (5), small (1), any (0), fallback
// (-1). fallback's condition is default, big has two actions (a state increment, then an emit),
// and any's emit has no target.
const char* routing_rules = R"({"rules": [
    {"label": "small", "condition": "amount <= 100", "priority": 1,
     "actions": [{"type": "emit", "target": "standard-orders"}]},
    {"label": "fallback", "condition": "default", "priority": -1,
     "actions": [{"type": "emit", "target": "review"}]},
    {"label": "big", "condition": "amount > 1000", "priority": 5,
     "actions": [{"type": "set_state", "key": "big", "operation": "increment", "value": "1"},
                 {"type": "emit", "target": "priority-orders", "data": {"flag": "big"}}]},
    {"label": "any", "condition": "true", "priority": 0,
     "actions": [{"type": "emit"}]}
]})";

// With amount 5000 only big and any hold, since small needs <= 100; stopping keeps just big's two
// actions, in their listed order. With 500 neither big nor small holds, but any does, and that is
// enough to silence the default.
TEST(RuleEvaluation, PriorityOrderStopOnFirstMatchAndDefault) {
    struct Case {
        bool stop;
        int amount;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {true, 5000, {"big:increment big \"1\"", "big:emit>priority-orders"}},
        {false, 5000, {"big:increment big \"1\"", "big:emit>priority-orders", "any:emit>-"}},
        {true, 50, {"small:emit>standard-orders"}},
        {false, 50, {"small:emit>standard-orders", "any:emit>-"}},
        {true, 500, {"any:emit>-"}}, // "any" matched, so the fallback stays quiet
    };
    for (const auto& c : cases) {
        json config = rules_of(routing_rules);
        config["stopOnFirstMatch"] = c.stop;
        EXPECT_EQ(run(config, {{"amount", c.amount}}), c.expected)
            << "stop=" << c.stop << " amount=" << c.amount;
    }
}

TEST(RuleEvaluation, DefaultFiresOnlyWhenNothingElseMatched) {
    json config = rules_of(routing_rules);
    // Index 3 is the fourth stored rule, "any", so no rule matches every event any more.
    config["rules"].erase(3); // drop the catch-all
    for (bool stop : {true, false}) {
        config["stopOnFirstMatch"] = stop;
        // 500 meets no rule, so the default fires under either stopOnFirstMatch setting.
        EXPECT_EQ(run(config, {{"amount", 500}}), std::vector<std::string>{"fallback:emit>review"});
        EXPECT_EQ(run(config, {{"amount", 50}}),
                  std::vector<std::string>{"small:emit>standard-orders"});
        // A missing field matches no rule, so the fallback answers.
        EXPECT_EQ(run(config, {{"total", 5000}}), std::vector<std::string>{"fallback:emit>review"});
    }
}

// Without stopOnFirstMatch only the first match fires, and rules without a priority keep their
// stored order.
TEST(RuleEvaluation, StopOnFirstMatchDefaultsToOnAndTiesKeepStoredOrder) {
    json config = rules_of(R"({"rules": [
        {"label": "first", "condition": "true", "actions": [{"type": "emit", "target": "a"}]},
        {"label": "second", "condition": "true", "actions": [{"type": "emit", "target": "b"}]}
    ]})");
    EXPECT_EQ(run(config, json::object()), std::vector<std::string>{"first:emit>a"});
    config["stopOnFirstMatch"] = false;
    EXPECT_EQ(run(config, json::object()),
              (std::vector<std::string>{"first:emit>a", "second:emit>b"}));
}

// With stopOnFirstMatch false all three rules fire, giving four actions in rule order. The older
// rule-level action text is added to the payload as reason, and the rule's target is trimmed. A
// rule with only a target emits the event unchanged. Emit data is laid over the event, so amount
// becomes 0, extra is added and id survives.
TEST(RuleEvaluation, EmitPayloadAndOlderRuleShapes) {
    json config = rules_of(R"({"rules": [
        {"condition": "amount > 1", "action": "flagged", "target": " alerts "},
        {"condition": "amount > 1", "target": "copy"},
        {"condition": "amount > 1", "target": "rule-topic", "actions": [
            {"type": "emit", "data": {"amount": 0, "extra": true}},
            {"type": "set_state", "key": "seen", "operation": "clear"}]}
    ], "stopOnFirstMatch": false})");
    auto set = orvex::agents::compile_rules(config);
    ASSERT_TRUE(set) << set.error();
    auto actions = orvex::agents::evaluate_rules(*set, {{"amount", 5}, {"id", "o1"}});
    ASSERT_EQ(actions.size(), 4u);
    auto& legacy = std::get<EmitAction>(actions[0].what);
    EXPECT_EQ(legacy.target, "alerts");
    EXPECT_EQ(legacy.payload, json({{"amount", 5}, {"id", "o1"}, {"reason", "flagged"}}));
    auto& copy = std::get<EmitAction>(actions[1].what);
    EXPECT_EQ(copy.target, "copy");
    EXPECT_EQ(copy.payload, json({{"amount", 5}, {"id", "o1"}}));
    auto& with_data = std::get<EmitAction>(actions[2].what);
    EXPECT_EQ(with_data.target, "rule-topic"); // the rule's target fills the action's blank
    EXPECT_EQ(with_data.payload, json({{"amount", 0}, {"id", "o1"}, {"extra", true}}));
    auto& clear = std::get<StateAction>(actions[3].what);
    EXPECT_EQ(clear.key, "seen");
    EXPECT_EQ(clear.operation, "clear");
}

// Errors name a rule by its label, or else by its condition text ("rule 'amount >'"), and count
// rules and actions from 1. oversized is a 600-character pattern, above the 512 limit the message
// names.
TEST(RuleCheck, ErrorsNameTheRule) {
    struct Case {
        const char* config;
        const char* expected; // a part of the error
    };
    const std::string long_regex(600, 'a');
    // Builds JSON text whose condition is note matches "aaa…", with the quotes escaped for JSON.
    const std::string oversized =
        R"({"rules": [{"label": "long", "condition": "note matches \")" + long_regex + R"(\""}]})";
    const Case cases[] = {
        {R"({"rules": {"label": "x"}})", "rules must be a list"},
        {R"([])", "must be an object"},
        {R"({"rules": [{"label": "big orders", "condition": "amount >>> 100"}]})",
         "rule 'big orders': condition 'amount >>> 100' does not parse"},
        {R"({"rules": [{"condition": "amount >"}]})", "rule 'amount >': condition"},
        {R"({"rules": [{"label": "x", "condition": "email matches \"([a-z\""}]})",
         "invalid regex in rule 'x': "},
        {oversized.c_str(), "invalid regex in rule 'long': pattern longer than 512"},
        {R"({"rules": [{"label": "p", "priority": "high"}]})", "rule 'p': priority"},
        {R"({"rules": [{"label": "a", "actions": [{"type": "shout"}]}]})",
         "rule 'a', action #1: type must be emit or set_state"},
        {R"({"rules": [{"label": "s", "actions": [{"type": "set_state", "value": 1}]}]})",
         "rule 's', action #1: set_state needs a key"},
        {R"({"rules": [{"label": "s", "actions": [{"type": "set_state", "key": "k",
             "operation": "multiply"}]}]})",
         "operation must be"},
        {R"({"rules": [{"label": "d", "actions": [{"type": "emit", "data": [1]}]}]})",
         "rule 'd', action #1: data must be an object"},
        {R"({"rules": [7]})", "rule #1 must be an object"},
        {R"({"rules": [], "stopOnFirstMatch": "yes"})", "stopOnFirstMatch"},
    };
    for (const auto& c : cases) {
        auto result = orvex::agents::check_rule_config(json::parse(c.config));
        ASSERT_FALSE(result) << c.config;
        EXPECT_NE(result.error().find(c.expected), std::string::npos)
            << "got: " << result.error() << "\nwanted: " << c.expected;
    }
}

// Shapes that must pass: a rule with only the older action text, a default rule with empty data
// and an empty action label, a set_state whose value is text, an unquoted IN list, and an empty
// object with no rules at all.
TEST(RuleCheck, AcceptsWhatTheEditorStores) {
    for (const char* config : {
             R"({"rules": [{"condition": "amount > 100", "action": "emit"}]})",
             R"j({"rules": [{"condition": "default", "label": "Default (no other rule matched)",
                 "priority": -1, "actions": [{"type": "emit", "target": "out", "data": {},
                 "label": ""}]}], "stopOnFirstMatch": true})j",
             R"({"rules": [{"condition": "amount > 100 AND country == \"FR\"", "actions": [
                 {"type": "set_state", "key": "n", "operation": "increment", "value": "1"}]}]})",
             R"({"rules": [{"condition": "tier IN [gold, silver]"}]})",
             R"({})",
         }) {
        auto result = orvex::agents::check_rule_config(json::parse(config));
        EXPECT_TRUE(result) << config << ": " << (result ? "" : result.error());
    }
}

} // namespace
