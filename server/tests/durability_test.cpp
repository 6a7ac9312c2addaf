// What the server acknowledged survives a forced kill and a restart on the same data directory.
#include <gtest/gtest.h>

#include "support/session_helpers.h"

namespace orvex::test {
namespace {

TEST(Durability, AcknowledgedWritesSurviveKillNine) {
    auto dir = make_temp_dir("orvex-durable");
    std::string refresh;
    std::vector<std::string> ids;
    {
        ServerProcess first({}, dir);
        auto reg = register_admin(first.port());
        refresh = reg["refreshToken"];
        Client admin(first.port(), reg["accessToken"]);
        for (int i = 0; i < 20; ++i) {
            auto res = admin.post("/api/orvex/agents", {{"name", "agent-" + std::to_string(i)}});
            ASSERT_EQ(res.status, 201);
            ids.push_back(res.json()["id"]);
        }
        ASSERT_EQ(
            admin.post("/api/orvex/settings/llm", {{"provider", "openai"}, {"apiKey", "sk-1"}})
                .status,
            200);
        first.kill_hard(); // SIGKILL right after the last answer
    }
    ServerProcess second({}, dir);
    Client anon(second.port());
    EXPECT_EQ(anon.get("/api/auth/users-exist").json()["exists"], true);
    auto refreshed = anon.post("/api/auth/refresh", {{"refreshToken", refresh}});
    ASSERT_EQ(refreshed.status, 200) << "the signing secret and the session survive";
    Client admin(second.port(), refreshed.json()["accessToken"]);
    auto agents = admin.get("/api/orvex/agents").json();
    ASSERT_EQ(agents.size(), ids.size());
    EXPECT_EQ(agents.back()["id"], ids.back());
    auto llm = admin.get("/api/orvex/settings").json()["llm"];
    EXPECT_EQ(llm["apiKeySet"], true);
    EXPECT_EQ(llm["provider"], "openai");
    second.kill_hard();
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace orvex::test
