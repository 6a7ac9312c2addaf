// MCP plugins, credential playbooks and packs against the real binary: install, configure with
// secrets kept sealed and masked, honest connection checks, tools from the install record.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/session_helpers.h"

namespace orvex::test {
namespace {

using nlohmann::json;

// A value that passes the token field's check, whereas "not-a-token" fails it. It is searched for
// in responses and in the raw database bytes to show it never appears in clear.
const std::string kToken = "ghp_" + std::string("Zq8") + "SecretTokenValue1234567";

// The server is declared before admin because the client is built from the server's port.
class Plugins : public ::testing::Test {
protected:
    ServerProcess server;
    Client admin{server.port(), admin_token(server.port())};

    // The installed entry of `id`, or an empty object when it is not installed.
    json plugin(const std::string& id) {
        // Scans the installed list for a matching pluginId. It returns an empty object, not an
        // error, so callers can test for absence with empty().
        const auto installed = admin.get("/api/orvex/mcp/plugins").json()["installed"];
        for (const auto& p : installed) {
            if (p["pluginId"] == id) return p;
        }
        return json::object();
    }
};

// A loopback port with nobody listening.
int closed_port() {
    // Binds to loopback with a zero port, which lets the kernel pick a free one. It reads the
    // chosen port back with getsockname, then closes the socket without ever listening, so
    // connecting to that port fails.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

TEST_F(Plugins, InstallThenConfigureKeepsTheSecretSealedAndMasked) {
    auto res = admin.post("/api/orvex/mcp/plugins", {{"pluginId", "github.issues"}});
    ASSERT_EQ(res.status, 201) << res.body;
    // The plugin has a required token that is not set yet, so it needs config and is not
    // connected.
    EXPECT_TRUE(res.json()["needsConfig"]);
    EXPECT_FALSE(res.json()["connected"]);
    EXPECT_EQ(res.json()["tools"], json({"list_issues", "create_issue", "comment_issue"}))
        << "tools come from the install record";
    EXPECT_EQ(res.json()["toolCount"], 3);
    EXPECT_EQ(res.json()["toolsDetailed"][1]["name"], "create_issue");

    // A malformed token is refused with the field's own message, which mentions the expected
    // prefix.
    auto bad = admin.put("/api/orvex/mcp/plugins/github.issues", {{"token", "not-a-token"}});
    EXPECT_EQ(bad.status, 400);
    EXPECT_NE(bad.json()["error"].get<std::string>().find("ghp_"), std::string::npos)
        << "the field's own message";
    EXPECT_EQ(admin.put("/api/orvex/mcp/plugins/github.issues", {{"nope", "x"}}).status, 400)
        << "unknown setting";

    // A valid token connects the plugin, and it no longer needs config.
    res = admin.put("/api/orvex/mcp/plugins/github.issues", {{"token", kToken}});
    ASSERT_EQ(res.status, 200) << res.body;
    EXPECT_TRUE(res.json()["connected"]);
    EXPECT_FALSE(res.json()["needsConfig"]);

    auto detail = admin.get("/api/orvex/mcp/plugins/github.issues");
    // The secret is reported only as set, never by value, in both the detail and the list.
    EXPECT_EQ(detail.json()["config"]["token"], json({{"set", true}}));
    EXPECT_EQ(detail.body.find(kToken), std::string::npos);
    EXPECT_EQ(admin.get("/api/orvex/mcp/plugins").body.find(kToken), std::string::npos);
    EXPECT_EQ(server.database_bytes().find(kToken), std::string::npos)
        << "stored sealed, never in clear";

    // Writing the mask or a blank back keeps the stored secret.
    for (const auto& keep : {"********", ""}) {
        admin.put("/api/orvex/mcp/plugins/github.issues", {{"token", keep}});
        EXPECT_TRUE(plugin("github.issues")["connected"]) << keep;
    }
}

TEST_F(Plugins, TestConnectionContactsOnlyLoopbackAndSaysWhatItChecked) {
    // The server's own port, so the check reaches a loopback address that answers.
    const auto live = "http://127.0.0.1:" + std::to_string(server.port()) + "/";
    auto res =
        admin.post("/api/orvex/mcp/plugins", {{"pluginId", "http.fetch"}, {"serverUrl", live}});
    ASSERT_EQ(res.status, 201) << res.body;
    EXPECT_TRUE(res.json()["connected"]) << "configuring runs the check";

    auto t =
        admin.post("/api/orvex/mcp/plugins/test-connection", {{"pluginId", "http.fetch"}}).json();
    EXPECT_TRUE(t["success"]);
    // The success message names the host and port it reached. The tool count comes from the
    // install record.
    EXPECT_EQ(t["message"], "Connected to 127.0.0.1:" + std::to_string(server.port()));
    EXPECT_EQ(t["toolCount"], 1);

    // In turn: a loopback port with no listener, a non-loopback host that is never contacted, and
    // a URL that fails the field's pattern.
    const struct {
        std::string url;
        std::string says;
    } cases[] = {
        {"http://127.0.0.1:" + std::to_string(closed_port()), "Could not connect"},
        {"https://example.com/api", "Not contacted"},
        {"http://", "starts with http://"}, // fails the field's pattern
    };
    for (const auto& c : cases) {
        // Values sent with the test are checked but not saved.
        t = admin
                .post("/api/orvex/mcp/plugins/test-connection",
                      {{"pluginId", "http.fetch"}, {"serverUrl", c.url}})
                .json();
        EXPECT_FALSE(t["success"]) << c.url;
        EXPECT_NE(t["error"].get<std::string>().find(c.says), std::string::npos) << t.dump();
    }
    // None of the failing test values replaced the saved URL, so the plugin is still connected.
    EXPECT_TRUE(plugin("http.fetch")["connected"]);

    // Saving the closed-port URL reruns the check and stores the failure with its message.
    admin.put("/api/orvex/mcp/plugins/http.fetch", {{"serverUrl", cases[0].url}});
    auto failed = plugin("http.fetch");
    EXPECT_TRUE(failed["failed"]);
    EXPECT_FALSE(failed["connected"]);
    EXPECT_NE(failed["errorMessage"].get<std::string>().find("Could not connect"),
              std::string::npos);
}

TEST_F(Plugins, UninstallUnknownAndMalformedIds) {
    admin.post("/api/orvex/mcp/plugins", {{"pluginId", "filesystem.local"}});
    // This plugin has no settings, so installing it connects it straight away.
    EXPECT_TRUE(plugin("filesystem.local")["connected"]) << "nothing to configure";
    EXPECT_EQ(admin.del("/api/orvex/mcp/plugins/filesystem.local").status, 204);
    EXPECT_TRUE(plugin("filesystem.local").empty());
    EXPECT_EQ(admin.del("/api/orvex/mcp/plugins/filesystem.local").status, 404);
    // An unknown plugin id gives 404. A body without pluginId gives 400.
    EXPECT_EQ(admin.post("/api/orvex/mcp/plugins", {{"pluginId", "no.such"}}).status, 404);
    EXPECT_EQ(admin.post("/api/orvex/mcp/plugins", json::object()).status, 400);
    // Ids containing ".." or a percent-encoded "$" are refused with 400 before any lookup.
    EXPECT_EQ(admin.get("/api/orvex/mcp/plugins/..hidden").status, 400);
    EXPECT_EQ(admin.get("/api/orvex/mcp/plugins/a%24b").status, 400);
    auto all = admin.get("/api/orvex/mcp/plugins").json();
    EXPECT_TRUE(all["installed"].empty());
    // The catalogue offers 8 plugins, none of them installed by this test.
    EXPECT_EQ(all["available"].size(), 8u);
}

TEST_F(Plugins, PlaybookGuidesAndSubmitStoresAndVerifies) {
    auto book = admin.get("/api/orvex/credentials/playbooks/github.issues").json()["playbook"];
    // Two steps: open the token settings page, then capture a password-typed token field.
    ASSERT_EQ(book["steps"].size(), 2u);
    EXPECT_EQ(book["steps"][0]["openUrl"], "https://github.com/settings/tokens");
    EXPECT_EQ(book["steps"][1]["capture"]["fields"][0]["key"], "token");
    EXPECT_EQ(book["steps"][1]["capture"]["fields"][0]["type"], "password");
    EXPECT_EQ(admin.get("/api/orvex/credentials/playbooks/no.such").status, 404);

    const auto url = "/api/orvex/credentials/playbooks/github.issues/submit";
    // A captured token that fails the field's check is refused. A good one is stored, verified,
    // and exposed under an environment variable name.
    EXPECT_EQ(admin.post(url, {{"captured", {{"token", "bad"}}}, {"runVerify", true}}).status, 400);
    auto res = admin.post(url, {{"captured", {{"token", kToken}}}, {"runVerify", true}});
    ASSERT_EQ(res.status, 200) << res.body;
    EXPECT_EQ(res.json()["verifyStatus"], "VERIFIED");
    EXPECT_EQ(res.json()["vaultedEnvVars"], json({"GITHUB_ISSUES_TOKEN"}));
    // Submitting the playbook also configures the plugin, which is now connected.
    EXPECT_TRUE(plugin("github.issues")["connected"]);

    auto list = admin.get("/api/orvex/credentials/playbooks").json()["playbooks"];
    auto gh = std::find_if(list.begin(), list.end(),
                           [](const json& p) { return p["pluginId"] == "github.issues"; });
    ASSERT_NE(gh, list.end());
    // The playbook list reports this plugin as ready and verified after the submit.
    EXPECT_EQ((*gh)["status"], "READY");
    EXPECT_EQ((*gh)["verifyStatus"], "VERIFIED");
}

TEST_F(Plugins, PackInstallReportsEachMember) {
    auto packs = admin.get("/api/orvex/templates/mcp-packs").json()["packs"];
    ASSERT_EQ(packs.size(), 3u);
    EXPECT_EQ(packs[0]["plugins"][0]["displayName"], "GitHub Issues");

    // Installs and configures http.fetch first, so the pack reports that member as already
    // connected.
    admin.post("/api/orvex/mcp/plugins",
               {{"pluginId", "http.fetch"},
                {"serverUrl", "http://127.0.0.1:" + std::to_string(server.port())}});
    auto r = admin.post("/api/orvex/templates/mcp-packs/data-integration/install", json::object())
                 .json();
    // Three members installed. Postgres still needs settings, so it counts as needing config, not
    // as failed.
    EXPECT_EQ(r["installedCount"], 3);
    EXPECT_EQ(r["needsConfigCount"], 1) << "postgres waits for its settings";
    EXPECT_EQ(r["failedCount"], 0);
    // Each member's entry carries installed, connected and a null error when nothing went wrong.
    EXPECT_EQ(r["plugins"][0], json({{"pluginId", "postgres.query"},
                                     {"installed", true},
                                     {"connected", false},
                                     {"error", nullptr}}));
    EXPECT_TRUE(r["plugins"][1]["connected"]) << "already installed and configured";
    EXPECT_TRUE(r["plugins"][2]["connected"]) << "nothing to configure";
    EXPECT_EQ(admin.post("/api/orvex/templates/mcp-packs/nope/install", json::object()).status,
              404);
}

TEST_F(Plugins, WorkspacePacksAreALensWithHistory) {
    auto s = admin.get("/api/orvex/workspace/packs").json();
    // A fresh workspace has no active packs and no history.
    EXPECT_EQ(s, json({{"active", json::array()}, {"history", json::array()}}));
    admin.post("/api/orvex/workspace/packs/sales-crm/activate", json::object());
    admin.post("/api/orvex/workspace/packs/devops-essentials/activate", json::object());
    admin.post("/api/orvex/workspace/packs/sales-crm/activate",
               json::object()); // again: keeps its place
    s = admin.get("/api/orvex/workspace/packs").json();
    EXPECT_EQ(s["active"], json({"sales-crm", "devops-essentials"}));
    EXPECT_EQ(admin.post("/api/orvex/workspace/packs/nope/activate", json::object()).status, 404);

    // Deactivating answers 200 and keeps the pack in history with isActive false.
    ASSERT_EQ(admin.del("/api/orvex/workspace/packs/sales-crm").status, 200);
    s = admin.get("/api/orvex/workspace/packs").json();
    EXPECT_EQ(s["active"], json({"devops-essentials"}));
    ASSERT_EQ(s["history"].size(), 2u);
    EXPECT_EQ(s["history"][0]["packId"], "sales-crm");
    EXPECT_FALSE(s["history"][0]["isActive"]);
    // Activating packs only records them. No plugin is installed by it.
    EXPECT_TRUE(admin.get("/api/orvex/mcp/plugins").json()["installed"].empty())
        << "a lens installs nothing";
}

TEST_F(Plugins, CustomPacksAreValidatedEditedAndDeleted) {
    const json good = {
        {"name", "  My tools  "},
        {"description", "d"},
        {"industries", {"DevOps"}},
        {"plugins", {{{"pluginId", "github.issues"}, {"displayName", "GitHub Issues"}}}}};
    // Each body is refused: an empty name, an 81-character name, a 257-character description, no
    // plugins, a path-like pluginId, industries as a string rather than an array, and an unknown
    // owner member.
    const json bad[] = {
        {{"name", ""}, {"plugins", good["plugins"]}},
        {{"name", std::string(81, 'n')}, {"plugins", good["plugins"]}},
        {{"name", "x"}, {"description", std::string(257, 'd')}, {"plugins", good["plugins"]}},
        {{"name", "x"}, {"plugins", json::array()}},
        {{"name", "x"}, {"plugins", {{{"pluginId", "../x"}}}}},
        {{"name", "x"}, {"industries", "DevOps"}, {"plugins", good["plugins"]}},
        {{"name", "x"}, {"owner", "me"}, {"plugins", good["plugins"]}},
    };
    for (const auto& body : bad)
        EXPECT_EQ(admin.post("/api/orvex/workspace/packs/custom", body).status, 400) << body.dump();
    EXPECT_TRUE(admin.get("/api/orvex/workspace/packs/custom").json()["packs"].empty());

    auto made = admin.post("/api/orvex/workspace/packs/custom", good);
    ASSERT_EQ(made.status, 201) << made.body;
    const auto id = made.json()["id"].get<std::string>();
    // The name is stored trimmed, and the pack is flagged as custom.
    EXPECT_EQ(made.json()["name"], "My tools");
    EXPECT_TRUE(made.json()["custom"]);

    auto edited = good;
    edited["name"] = "Renamed";
    EXPECT_EQ(admin.put("/api/orvex/workspace/packs/custom/" + id, edited).json()["name"],
              "Renamed");
    // Editing an unknown custom pack gives 404.
    EXPECT_EQ(admin.put("/api/orvex/workspace/packs/custom/nope", edited).status, 404);
    admin.post("/api/orvex/workspace/packs/" + id + "/activate", json::object());
    // A custom pack's id works with the template install route and installs its single plugin.
    EXPECT_EQ(admin.post("/api/orvex/templates/mcp-packs/" + id + "/install", json::object())
                  .json()["installedCount"],
              1);

    EXPECT_EQ(admin.del("/api/orvex/workspace/packs/custom/" + id).status, 204);
    EXPECT_TRUE(admin.get("/api/orvex/workspace/packs/custom").json()["packs"].empty());
    // Deleting a custom pack also removes it from the active list.
    EXPECT_TRUE(admin.get("/api/orvex/workspace/packs").json()["active"].empty())
        << "a deleted pack leaves the workspace";
}

} // namespace
} // namespace orvex::test
