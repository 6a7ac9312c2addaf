// Credentials in pipeline nodes: sealed at rest, masked in every answer and export, kept when
// the mask is written back, and never copied into a template.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>
#include <sodium.h>

#include "auth/keys.h"
#include "pipelines/node_secrets.h"
#include "store/db.h"
#include "support/session_helpers.h"

namespace orvex::test {
namespace {

using nlohmann::json;

// Distinctive values, so that searching the raw database file or any response body finds a clear
// copy if one exists.
const std::string kHookSecret = "hook-" + std::string("Zq8") + "SharedSecret";
const std::string kDbPassword = "db-" + std::string("Wv3") + "Password";

// A webhook source with a bearer secret and a postgres sink with a password. Their "path" and
// "username" are plain fields, used to show that only the secret keys are masked.
json nodes_with_secrets() {
    return json::array(
        {{{"id", "n1"},
          {"type", "source"},
          {"subType", "webhook"},
          {"label", "Hook"},
          {"config", {{"path", "/hook"}, {"authType", "bearer"}, {"authSecret", kHookSecret}}}},
         {{"id", "n2"},
          {"type", "sink"},
          {"subType", "postgres"},
          {"label", "Store"},
          {"config", {{"username", "orvex"}, {"password", kDbPassword}}}}});
}

class PipelineSecrets : public ::testing::Test {
protected:
    // Runs once per suite. The test opens sealed values itself with the server's keys, which needs
    // libsodium initialised; `sodium_init` returns a negative value only on failure.
    static void SetUpTestSuite() { ASSERT_GE(sodium_init(), 0); }
    ServerProcess server;
    // Declared after `server`, so the port exists when the client and its admin token are made.
    Client admin{server.port(), admin_token(server.port())};

    std::string create() {
        auto res = admin.post(
            "/api/orvex/pipelines",
            {{"name", "Secret flow"},
             {"nodes", nodes_with_secrets()},
             {"edges", json::array({{{"source", "n1"}, {"target", "n2"}, {"topic", "t"}}})}});
        EXPECT_EQ(res.status, 201) << res.body;
        return res.json().value("id", "");
    }

    // A graph sent to the server deploys it; the next change waits until that settles.
    static void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(400)); }

    // The clear value stored for node `node`'s `key`, opened with the server's key.
    std::string stored(const std::string& id, std::size_t node, const std::string& key) {
        // The graph column is aliased to "doc" so that `opened` reads one column name from both
        // tables.
        return opened("SELECT graph AS doc FROM pipelines WHERE id = ?", id, node, key);
    }
    // The same in the canvas draft saved under `draft_key`.
    std::string stored_in_draft(const std::string& draft_key, std::size_t node,
                                const std::string& key) {
        return opened("SELECT doc FROM pipeline_drafts WHERE draft_key = ?", draft_key, node, key);
    }

    // Reads the database and the key store straight from the server's data dir. It returns the
    // clear value, or a bracketed marker: cannot open, no row, absent, mask, or not sealed. A
    // failed comparison against a secret then says why.
    std::string opened(const std::string& sql, const std::string& arg, std::size_t node,
                       const std::string& key) {
        auto db = store::Db::open(server.data_dir() / "orvex.db");
        auto keys = auth::Keys::load_or_create(server.data_dir());
        if (!db || !keys) return "<cannot open>";
        auto rows = (*db)->query(sql, {arg});
        if (!rows || rows->empty()) return "<no row>";
        auto config = json::parse(rows->front().str("doc"))["nodes"][node]["config"];
        if (!config.contains(key)) return "<absent>";
        const auto text = config[key].get<std::string>();
        // The mask is checked before the sealed prefix, so a stored mask is reported as such
        // rather than as an unsealed value.
        if (text == pipelines::kSecretMask) return "<mask>";
        if (!text.starts_with(pipelines::kSealedPrefix)) return "<not sealed>";
        // Strips the prefix and opens the rest with the key. A failed open becomes "<cannot
        // open>".
        return keys->open(text.substr(pipelines::kSealedPrefix.size())).value_or("<cannot open>");
    }
};

TEST_F(PipelineSecrets, SealedAtRestAndMaskedInEveryAnswer) {
    const auto id = create();
    // The raw file bytes hold neither secret in clear.
    EXPECT_EQ(server.database_bytes().find(kHookSecret), std::string::npos);
    EXPECT_EQ(server.database_bytes().find(kDbPassword), std::string::npos);
    // Yet opening the stored values with the key gives back exactly what was sent.
    EXPECT_EQ(stored(id, 0, "authSecret"), kHookSecret);
    EXPECT_EQ(stored(id, 1, "password"), kDbPassword);

    const auto got = admin.get("/api/orvex/pipelines/" + id).json();
    // The secret is replaced by the mask, while plain fields such as the path come back unchanged.
    EXPECT_EQ(got["nodes"][0]["config"]["authSecret"], "********");
    EXPECT_EQ(got["nodes"][0]["config"]["path"], "/hook");
    EXPECT_EQ(got["nodes"][1]["config"]["password"], "********");
    // The list, a version and the export must each mask the secrets too, and must not expose the
    // sealed form either.
    const std::string answers[] = {
        admin.get("/api/orvex/pipelines").body,
        admin.get("/api/orvex/pipelines/" + id + "/versions/1").body,
        admin.get("/api/orvex/pipelines/" + id + "/export").body,
    };
    for (const auto& body : answers) {
        EXPECT_EQ(body.find(kHookSecret), std::string::npos) << body;
        EXPECT_EQ(body.find(kDbPassword), std::string::npos) << body;
        EXPECT_EQ(body.find(pipelines::kSealedPrefix), std::string::npos) << body;
        EXPECT_NE(body.find("********"), std::string::npos) << body;
    }
}

// The cases run in order and each builds on the stored value left by the one before. The last case
// expects "rotated-secret-2" only because the third case stored it.
TEST_F(PipelineSecrets, WritingTheMaskBackKeepsTheStoredSecret) {
    const auto id = create();
    const struct {
        const char* name;
        json hook_secret; // what the PUT sends for n1's authSecret
        std::string stored_after;
    } cases[] = {
        {"the mask keeps it", "********", kHookSecret},
        {"an empty value keeps it", "", kHookSecret},
        {"a new value replaces it", "rotated-secret-2", "rotated-secret-2"},
        {"the mask keeps the new one", "********", "rotated-secret-2"},
    };
    for (const auto& c : cases) {
        // Waits before each PUT, because each PUT with nodes starts a deploy.
        settle();
        // The nodes read back are masked, so n2's password is sent as the mask in every case.
        auto nodes = admin.get("/api/orvex/pipelines/" + id).json()["nodes"];
        nodes[0]["config"]["authSecret"] = c.hook_secret;
        auto res = admin.put("/api/orvex/pipelines/" + id, {{"nodes", nodes}});
        ASSERT_EQ(res.status, 200) << c.name << ": " << res.body;
        // The answer masks even a value that was sent in clear in this same request.
        EXPECT_EQ(res.json()["nodes"][0]["config"]["authSecret"], "********") << c.name;
        EXPECT_EQ(stored(id, 0, "authSecret"), c.stored_after) << c.name;
        EXPECT_EQ(stored(id, 1, "password"), kDbPassword)
            << c.name << ": the other node is untouched";
    }
    settle();
    // An update carrying only a name must leave the stored nodes and their secrets as they were.
    EXPECT_EQ(admin.put("/api/orvex/pipelines/" + id, {{"name", "Renamed"}}).status, 200);
    EXPECT_EQ(stored(id, 0, "authSecret"), "rotated-secret-2")
        << "an update without nodes keeps them";
    // The rotated value is sealed on disk as well.
    EXPECT_EQ(server.database_bytes().find("rotated-secret-2"), std::string::npos);
}

TEST_F(PipelineSecrets, ATemplateFromThePipelineHoldsNoSecret) {
    const auto id = create();
    // The first template is cloned on the server from the stored pipeline.
    ASSERT_EQ(admin.post("/api/orvex/pipelines/" + id + "/clone-as-template", {{"name", "Cloned"}})
                  .status,
              201);
    const auto got = admin.get("/api/orvex/pipelines/" + id).json();
    // The second is built from the masked nodes the client read, as the canvas would send them.
    ASSERT_EQ(admin
                  .post("/api/orvex/templates",
                        {{"id", "Saved"}, {"name", "Saved"}, {"nodes", got["nodes"]}})
                  .status,
              201);
    // In both templates the secret keys are removed altogether rather than masked, while the plain
    // path stays.
    for (const char* name : {"Cloned", "Saved"}) {
        const auto t = admin.get(std::string("/api/orvex/templates/") + name).json();
        ASSERT_EQ(t["nodes"].size(), 2U) << name;
        EXPECT_FALSE(t["nodes"][0]["config"].contains("authSecret")) << name << ": " << t.dump();
        EXPECT_FALSE(t["nodes"][1]["config"].contains("password")) << name << ": " << t.dump();
        EXPECT_EQ(t["nodes"][0]["config"]["path"], "/hook") << name;
    }
    EXPECT_EQ(server.database_bytes().find(kHookSecret), std::string::npos);
}

// The canvas saves its drawing as a draft, reads it back masked, saves that again and deploys it:
// every step must keep the secrets without ever storing or answering them in clear.
TEST_F(PipelineSecrets, DraftsAreSealedAndADeployedDraftKeepsItsSecrets) {
    // The drawing holds both secrets in clear, as first typed into the canvas.
    const json draft = {{"key", "__new__"}, {"name", "Drawn"}, {"nodes", nodes_with_secrets()}};
    ASSERT_EQ(admin.put("/api/orvex/pipelines/draft", draft).status, 200);
    const auto read = admin.get("/api/orvex/pipelines/draft?key=__new__");
    // Neither the database file nor the read answer may hold either secret in clear.
    for (const auto& secret : {kHookSecret, kDbPassword}) {
        EXPECT_EQ(server.database_bytes().find(secret), std::string::npos) << secret;
        EXPECT_EQ(read.body.find(secret), std::string::npos) << read.body;
    }
    EXPECT_EQ(read.body.find(pipelines::kSealedPrefix), std::string::npos) << read.body;
    auto nodes = read.json()["graph"]["nodes"];
    EXPECT_EQ(nodes[0]["config"]["authSecret"], "********");
    EXPECT_EQ(nodes[1]["config"]["password"], "********");
    EXPECT_EQ(nodes[0]["config"]["path"], "/hook");

    // The canvas's next autosave sends the masked drawing back.
    ASSERT_EQ(
        admin.put("/api/orvex/pipelines/draft", {{"key", "__new__"}, {"nodes", nodes}}).status,
        200);
    // Saving the masked drawing again keeps the sealed originals behind the masks.
    EXPECT_EQ(stored_in_draft("__new__", 0, "authSecret"), kHookSecret);
    EXPECT_EQ(stored_in_draft("__new__", 1, "password"), kDbPassword);

    // The create carries masks and no draft key, yet the pipeline stores the draft's originals.
    // The masks are resolved against the "__new__" draft.
    auto res = admin.post("/api/orvex/pipelines", {{"name", "Drawn"}, {"nodes", nodes}});
    ASSERT_EQ(res.status, 201) << res.body;
    const std::string id = res.json()["id"];
    EXPECT_EQ(stored(id, 0, "authSecret"), kHookSecret);
    EXPECT_EQ(stored(id, 1, "password"), kDbPassword);
}

// A draft saved under a pipeline's id mixes a value newly typed into the draft with masks that
// stand for the pipeline's own stored secrets.
TEST_F(PipelineSecrets, ADraftOfADeployedPipelineKeepsBothItsOwnAndThePipelinesSecrets) {
    const auto id = create();
    settle();
    // Loaded into the canvas (masked), one secret retyped, the other left as the mask.
    auto nodes = admin.get("/api/orvex/pipelines/" + id).json()["nodes"];
    nodes[0]["config"]["authSecret"] = "typed-in-the-draft";
    ASSERT_EQ(admin.put("/api/orvex/pipelines/draft", {{"key", id}, {"nodes", nodes}}).status, 200);
    EXPECT_EQ(stored_in_draft(id, 0, "authSecret"), "typed-in-the-draft");
    // The draft stores the mask itself for the password, since it never received a clear value for
    // it.
    EXPECT_EQ(stored_in_draft(id, 1, "password"), "<mask>")
        << "the draft never held this one; the mask stands for the pipeline's";
    EXPECT_EQ(server.database_bytes().find("typed-in-the-draft"), std::string::npos);

    // The draft answers masked again. Deploying it must resolve the authSecret to the draft's
    // typed value and the password to the pipeline's stored one.
    auto drawn = admin.get("/api/orvex/pipelines/draft?key=" + id).json()["graph"]["nodes"];
    EXPECT_EQ(drawn[0]["config"]["authSecret"], "********");
    auto res = admin.put("/api/orvex/pipelines/" + id, {{"nodes", drawn}});
    ASSERT_EQ(res.status, 200) << res.body;
    EXPECT_EQ(stored(id, 0, "authSecret"), "typed-in-the-draft");
    EXPECT_EQ(stored(id, 1, "password"), kDbPassword);
}

TEST_F(PipelineSecrets, DraftsSavedInClearByAnEarlierVersionAreSealedAtStart) {
    // Saves an empty draft first so that a row exists for the UPDATE below.
    ASSERT_EQ(
        admin.put("/api/orvex/pipelines/draft", {{"key", "__new__"}, {"nodes", json::array()}})
            .status,
        200);
    {
        auto db = store::Db::open(server.data_dir() / "orvex.db");
        ASSERT_TRUE(db);
        const json doc = {{"nodes", nodes_with_secrets()},
                          {"edges", json::array()},
                          {"name", "Drawn"},
                          {"description", ""},
                          {"loadedPipelineId", nullptr}};
        // This UPDATE has no WHERE clause, so it overwrites every draft row; only the "__new__"
        // row exists here. It writes the doc with both secrets in clear.
        ASSERT_TRUE((*db)->exec("UPDATE pipeline_drafts SET doc = ?", {doc.dump()}));
    }
    // Confirms the clear state before the restart, so the checks after it show what the start
    // changed.
    ASSERT_EQ(stored_in_draft("__new__", 0, "authSecret"), "<not sealed>");
    ASSERT_NE(server.database_bytes().find(kHookSecret), std::string::npos);
    server.kill_hard();
    // A new server on the same data dir. Sealing the existing drafts happens while it starts.
    ServerProcess again({}, server.data_dir());
    // `stored_in_draft` still opens `server.data_dir()`, which is the same directory the new
    // server uses.
    EXPECT_EQ(stored_in_draft("__new__", 0, "authSecret"), kHookSecret);
    EXPECT_EQ(stored_in_draft("__new__", 1, "password"), kDbPassword);
    EXPECT_EQ(again.database_bytes().find(kHookSecret), std::string::npos);
    EXPECT_EQ(again.database_bytes().find(kDbPassword), std::string::npos);
    // The old client's token was issued by the killed process, so this signs in again on the new
    // port.
    const auto signed_in =
        Client(again.port())
            .post("/api/auth/login", {{"username", kAdminName}, {"password", kAdminPassword}});
    ASSERT_EQ(signed_in.status, 200) << signed_in.body;
    const std::string token = signed_in.json()["accessToken"];
    const auto read =
        Client(again.port(), token).get("/api/orvex/pipelines/draft?key=__new__").json();
    EXPECT_EQ(read["graph"]["nodes"][0]["config"]["authSecret"], "********") << read.dump();
}

} // namespace
} // namespace orvex::test
