// The connector catalogue against the real binary: every kind the canvas palette offers, fields in
// the shape the configuration forms read, secrets typed as passwords, and only for signed-in users.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "support/session_helpers.h"

namespace orvex::test {
namespace {

using nlohmann::json;

// Starts a new server and an admin client for each test. admin is declared after server, so the
// server is already running when the client reads its port.
class Connectors : public ::testing::Test {
protected:
    ServerProcess server;
    Client admin{server.port(), admin_token(server.port())};

    // Fetches the catalogue. A non-200 answer records a failure, but the body is still parsed and
    // returned.
    json catalog() {
        auto res = admin.get("/api/orvex/connectors");
        EXPECT_EQ(res.status, 200) << res.body;
        return res.json();
    }
    // Returns the first entry whose subType equals kind, or an empty object when none does;
    // callers treat empty as "not offered".
    static json entry(const json& list, const std::string& kind) {
        for (const auto& e : list) {
            if (e["subType"] == kind) return e;
        }
        return json::object();
    }
    // Same lookup by key inside configFields; an entry with no configFields is treated as having
    // no settings.
    static json field(const json& entry, const std::string& key) {
        for (const auto& f : entry.value("configFields", json::array())) {
            if (f["key"] == key) return f;
        }
        return json::object();
    }
};

// Checks one setting; answers what is wrong with it, or "" when it is well formed.
std::string field_problem(const json& f) {
    // Checks run in this order: the five text members, then a non-empty key and label, a known
    // type, a boolean required, a default member, and an options array whose items have string
    // value and label. Then per type: a select needs options and a default among them, a number
    // needs a null or integer default, and a toggle needs a boolean default. The first problem
    // found is returned.
    static const std::set<std::string> types{"text",   "password", "number",
                                             "select", "toggle",   "textarea"};
    for (const char* name : {"key", "label", "type", "placeholder", "helpText"}) {
        if (!f.contains(name) || !f[name].is_string())
            return std::string(name) + " is not a string";
    }
    if (f["key"] == "" || f["label"] == "") return "empty key or label";
    if (!types.contains(f["type"].get<std::string>())) return "unknown type " + f["type"].dump();
    if (!f["required"].is_boolean()) return "required is not a boolean";
    if (!f.contains("default")) return "no default member";
    if (!f["options"].is_array()) return "options is not a list";
    std::set<json> values;
    for (const auto& o : f["options"]) {
        if (!o["value"].is_string() || !o["label"].is_string()) return "option without value/label";
        values.insert(o["value"]);
    }
    // std::set<json> compares json values, so a select default of "1" matches the option value "1"
    // but would not match the number 1.
    if (f["type"] == "select" && (values.empty() || !values.contains(f["default"])))
        return "select default is not one of its options";
    if (f["type"] == "number" && !f["default"].is_null() && !f["default"].is_number_integer())
        return "number default is not an integer";
    if (f["type"] == "toggle" && !f["default"].is_boolean()) return "toggle default is not on/off";
    return "";
}

// Each list must contain every kind named for it; mqtt and manual are expected only among sources,
// and telegram and dashboard only among sinks. Every entry, named or not, must have a display
// name, a boolean beta flag and at least one setting. No setting may have a problem, and no key
// may repeat.
TEST_F(Connectors, OffersEveryPaletteKindWithWellFormedFields) {
    const auto doc = catalog();
    const std::vector<std::string> kinds{"file-folder", "email", "webhook", "mqtt", "manual",
                                         "postgres",    "kafka", "s3",      "http"};
    const std::vector<std::string> sink_kinds{"file-folder", "email",     "telegram",
                                              "webhook",     "dashboard", "postgres",
                                              "kafka",       "s3",        "http"};
    for (const auto& [list, wanted] :
         {std::pair{doc["sources"], kinds}, std::pair{doc["sinks"], sink_kinds}}) {
        ASSERT_TRUE(list.is_array());
        for (const auto& kind : wanted)
            EXPECT_FALSE(entry(list, kind).empty()) << kind;
        for (const auto& e : list) {
            const auto kind = e.value("subType", "");
            EXPECT_TRUE(e["displayName"].is_string() && e["displayName"] != "") << kind;
            EXPECT_TRUE(e["beta"].is_boolean()) << kind;
            ASSERT_TRUE(e["configFields"].is_array() && !e["configFields"].empty()) << kind;
            std::set<std::string> keys;
            for (const auto& f : e["configFields"]) {
                EXPECT_EQ(field_problem(f), "") << kind << " " << f.dump();
                // insert reports false in second when the key is already present, which marks a
                // repeat within one entry.
                EXPECT_TRUE(keys.insert(f.value("key", "")).second)
                    << kind << " repeats " << f["key"];
            }
        }
    }
}

// Every setting, in either list, whose key is in secret_keys must be typed password and have a
// null default. The count stops the test from passing when no setting uses any of these keys.
TEST_F(Connectors, EverySecretIsTypedPassword) {
    const auto doc = catalog();
    const std::set<std::string> secret_keys{"password",    "authSecret",  "secretAccessKey",
                                            "botToken",    "token",       "apiKey",
                                            "accessToken", "clientSecret"};
    int secrets = 0;
    for (const auto* list : {&doc["sources"], &doc["sinks"]}) {
        for (const auto& e : *list) {
            for (const auto& f : e["configFields"]) {
                if (!secret_keys.contains(f.value("key", ""))) continue;
                ++secrets;
                EXPECT_EQ(f["type"], "password") << e["subType"] << " " << f["key"];
                EXPECT_TRUE(f["default"].is_null()) << "no built-in secret: " << f.dump();
            }
        }
    }
    EXPECT_GT(secrets, 0) << "the secret check saw no secret at all";
    // Two secrets are also pinned as required.
    EXPECT_EQ(field(entry(doc["sinks"], "telegram"), "botToken")["required"], true);
    EXPECT_EQ(field(entry(doc["sources"], "s3"), "secretAccessKey")["required"], true);
}

// Defaults are compared as json values, so their type matters: imapPort must be the number 993,
// while mqtt qos and kafka acks must be the string "1".
TEST_F(Connectors, DefaultsKeepTheTypesTheFormsStore) {
    const auto doc = catalog();
    struct Case {
        const char* list;
        const char* kind;
        const char* key;
        json expected;
    };
    const Case cases[] = {
        {"sources", "email", "imapPort", 993},
        {"sources", "email", "useTls", true},
        {"sources", "mqtt", "brokerUrl", "mqtt://localhost:1883"},
        {"sources", "mqtt", "qos", "1"},
        {"sources", "webhook", "expectedContentType", "application/json"},
        {"sources", "file-folder", "deleteAfterRead", false},
        {"sinks", "kafka", "acks", "1"},
        {"sinks", "file-folder", "filenameTemplate", "{{timestamp}}-{{eventId}}.json"},
        {"sinks", "http", "timeoutMs", 5000},
        {"sinks", "dashboard", "widgetType", "table"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(field(entry(doc[c.list], c.kind), c.key)["default"], c.expected)
            << c.list << " " << c.kind << " " << c.key;
    }
    const auto alert = field(entry(doc["sinks"], "telegram"), "messageTemplate")["default"];
    // The default Telegram template must contain the reasoning placeholder.
    EXPECT_NE(alert.get<std::string>().find("{{reasoning}}"), std::string::npos);
}

// A request with no token and one with a malformed token must both get 401.
TEST_F(Connectors, RefusesRequestsWithoutASession) {
    EXPECT_EQ(Client(server.port()).get("/api/orvex/connectors").status, 401);
    EXPECT_EQ(Client(server.port(), "not-a-token").get("/api/orvex/connectors").status, 401);
}

} // namespace
} // namespace orvex::test
