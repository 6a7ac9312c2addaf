// What the console's frame and entry pages read: settings, approvals, updates, cluster,
// streaming metrics, agents, stats and events.
#include <sqlite3.h>

#include <gtest/gtest.h>

#include "support/session_helpers.h"

namespace orvex::test {
namespace {

class FrameEndpoints : public ::testing::Test {
protected:
    ServerProcess server;
    Client admin{server.port(), admin_token(server.port())};

    std::string stored_llm_doc() {
        sqlite3* db = nullptr;
        sqlite3_open((server.data_dir() / "orvex.db").c_str(), &db);
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT doc FROM settings WHERE section = 'llm'", -1, &st, nullptr);
        std::string doc;
        if (sqlite3_step(st) == SQLITE_ROW)
            doc = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        sqlite3_close(db);
        return doc;
    }
};

TEST_F(FrameEndpoints, SecretsAreMaskedAndAMaskWrittenBackKeepsThem) {
    auto saved =
        admin.post("/api/orvex/settings/llm",
                   {{"provider", "anthropic"}, {"apiKey", "sk-ant-very-secret"}, {"model", "m1"}});
    ASSERT_EQ(saved.status, 200) << saved.body;
    EXPECT_EQ(saved.body.find("sk-ant-very-secret"), std::string::npos);
    auto settings = admin.get("/api/orvex/settings");
    EXPECT_EQ(settings.body.find("sk-ant-very-secret"), std::string::npos);
    auto llm = settings.json()["llm"];
    EXPECT_EQ(llm["apiKey"], "********");
    EXPECT_EQ(llm["apiKeySet"], true);
    EXPECT_EQ(llm["provider"], "anthropic");
    const auto stored = stored_llm_doc();
    EXPECT_EQ(stored.find("sk-ant-very-secret"), std::string::npos) << "sealed at rest";

    ASSERT_EQ(
        admin
            .put("/api/orvex/settings", {{"llm", {{"provider", "openai"}, {"apiKey", "********"}}}})
            .status,
        200);
    auto after = nlohmann::json::parse(stored_llm_doc());
    EXPECT_EQ(after["apiKey"], nlohmann::json::parse(stored)["apiKey"])
        << "mask keeps the stored value";
    EXPECT_EQ(admin.get("/api/orvex/settings").json()["llm"]["provider"], "openai");

    ASSERT_EQ(admin.put("/api/orvex/settings", {{"llm", {{"apiKey", ""}}}}).status, 200);
    EXPECT_EQ(admin.get("/api/orvex/settings").json()["llm"]["apiKeySet"], false);

    ASSERT_EQ(admin
                  .put("/api/orvex/settings",
                       {{"notifications", {{"smtpPassword", "pw-123"}, {"smtpHost", "mail"}}}})
                  .status,
              200);
    auto notif = admin.get("/api/orvex/settings").json()["notifications"];
    EXPECT_EQ(notif["smtpPassword"], "********");
    EXPECT_EQ(notif["smtpHost"], "mail");
    EXPECT_EQ(notif["telegramTokenSet"], false);
}

TEST_F(FrameEndpoints, SettingsDefaultsAndValidation) {
    auto doc = admin.get("/api/orvex/settings").json();
    EXPECT_EQ(doc["general"]["language"], "en");
    EXPECT_EQ(doc["users"].size(), 1U);
    EXPECT_EQ(admin.put("/api/orvex/settings", nlohmann::json::object()).status, 400);
    EXPECT_EQ(admin.post("/api/orvex/settings/llm", {{"provider", "nope"}, {"apiKey", "k"}}).status,
              400);
    EXPECT_EQ(Client(server.port()).get("/api/orvex/settings").status, 401);
}

TEST_F(FrameEndpoints, AgentsCrud) {
    auto created =
        admin.post("/api/orvex/agents", {{"name", "My first agent"},
                                         {"inputTopic", "my-first-agent-input"},
                                         {"outputTopic", "my-first-agent-output"},
                                         {"engineType", "rule-based"},
                                         {"config", {{"rules", nlohmann::json::array()}}}});
    ASSERT_EQ(created.status, 201) << created.body;
    const std::string id = created.json()["id"];
    EXPECT_EQ(created.json()["status"], "stopped");
    EXPECT_EQ(admin.get("/api/orvex/agents/" + id).json()["inputTopic"], "my-first-agent-input");
    auto list = admin.get("/api/orvex/agents").json();
    ASSERT_TRUE(list.is_array());
    EXPECT_EQ(list.size(), 1U);
    EXPECT_EQ(admin.post("/api/orvex/agents", {{"name", ""}}).status, 400);
    EXPECT_EQ(admin.post("/api/orvex/agents", {{"name", "x"}, {"config", "text"}}).status, 400);
    EXPECT_EQ(admin.del("/api/orvex/agents/" + id).status, 204);
    EXPECT_EQ(admin.get("/api/orvex/agents/" + id).status, 404);
    EXPECT_EQ(admin.del("/api/orvex/agents/" + id).status, 404);

    auto events = admin.get("/api/orvex/events?limit=50").json();
    ASSERT_GE(events["events"].size(), 2U);
    EXPECT_EQ(events["events"][0]["message"], "Agent deleted") << "newest first";
    EXPECT_EQ(events["events"][0]["agentName"], "My first agent");
    EXPECT_TRUE(events["topics"].is_array());
    auto stats = admin.get("/api/orvex/stats").json();
    EXPECT_EQ(stats["activeAgents"], 0);
    EXPECT_GE(stats["eventsToday"].get<int>(), 2);
    EXPECT_TRUE(stats["notificationsSent"].is_number());
}

TEST_F(FrameEndpoints, ApprovalsFilterByStatus) {
    auto res = admin.get("/api/orvex/approvals?status=pending&limit=500");
    ASSERT_EQ(res.status, 200);
    EXPECT_TRUE(res.json()["approvals"].is_array());
    EXPECT_EQ(admin.get("/api/orvex/approvals?status=bogus").status, 400);
}

TEST_F(FrameEndpoints, UpdatesClusterAndStreamingMetrics) {
    auto check = admin.get("/api/orvex/updates/check").json();
    EXPECT_EQ(check["updateAvailable"], false);
    EXPECT_EQ(check["currentVersion"], check["latestVersion"]);
    EXPECT_EQ(admin.get("/api/orvex/updates/downloads").json()["downloads"],
              nlohmann::json::array());
    EXPECT_EQ(
        admin.post("/api/orvex/updates/download", {{"assetUrl", "http://x/y"}, {"filename", "y"}})
            .status,
        400);
    EXPECT_EQ(admin.del("/api/orvex/updates/downloads/..").status, 400);

    auto topo = admin.get("/api/orvex/cluster/topology").json();
    EXPECT_EQ(topo["health"]["level"], "GREEN");
    EXPECT_EQ(topo["mesh"]["nodeCount"], 1);
    EXPECT_EQ(topo["mesh"]["self"]["address"], "127.0.0.1:" + std::to_string(server.port()));

    EXPECT_EQ(admin.get("/api/orvex/streaming/metrics").json()["agents"].size(), 0U);
    admin.post("/api/orvex/agents", {{"name", "Stream"}, {"engineType", "streaming"}});
    auto rows = admin.get("/api/orvex/streaming/metrics").json()["agents"];
    ASSERT_EQ(rows.size(), 1U);
    for (auto key : {"agentId", "agentName", "hotBytes", "coldBytes", "snapshotLagMs",
                     "lastRecoveryAt", "shards"}) {
        EXPECT_TRUE(rows[0].contains(key)) << key;
    }
}

} // namespace
} // namespace orvex::test
