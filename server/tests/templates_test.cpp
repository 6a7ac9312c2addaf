// Templates against the real binary: saving the canvas or a stored pipeline as a template,
// reading it back for the canvas draft and the gallery, and credentials never stored.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "support/session_helpers.h"

namespace orvex::test {
namespace {

using nlohmann::json;

// The tests look for this exact text in the stored database bytes and in listed templates; a hit
// means a credential was kept.
const std::string kSecret = "sk-live-" + std::string("Qx7") + "TemplateSecret991";

// Canvas nodes as the console posts them, with credentials at the top and nested.
json canvas_nodes() {
    // Credentials sit at several depths: a top-level password and botToken, apiKey inside auth,
    // and token inside an object in the headers array. Each has a harmless sibling (host, region,
    // name) that the read-back expects to survive.
    return json::array(
        {{{"type", "source"},
          {"label", "Orders in"},
          {"config",
           {{"inputTopic", "orders"}, {"password", kSecret}, {"host", "imap.example.org"}}}},
         {{"type", "agent"},
          {"label", "Triage"},
          {"config",
           {{"engine", "llm"},
            {"inputTopic", "orders"},
            {"outputTopic", "triaged"},
            {"auth", {{"apiKey", kSecret}, {"region", "eu"}}},
            {"headers", json::array({{{"token", kSecret}, {"name", "x-trace"}}})}}}},
         {{"type", "sink"},
          {"label", "Slack out"},
          {"config", {{"inputTopic", "triaged"}, {"botToken", kSecret}}}}});
}

// Each test gets a fresh server with its own temporary data directory, so templates saved in one
// test never show up in another's list.
class Templates : public ::testing::Test {
protected:
    ServerProcess server;
    // Members initialize in declaration order, so server is running and knows its port before
    // admin registers the first administrator and takes its token.
    Client admin{server.port(), admin_token(server.port())};

    // The name is sent as the id as well, so the template is later fetched by its name.
    HttpResponse save(const std::string& name, const json& nodes,
                      const std::string& description = "") {
        return admin.post("/api/orvex/templates", {{"id", name},
                                                   {"name", name},
                                                   {"description", description},
                                                   {"category", ""},
                                                   {"nodes", nodes}});
    }
    json list() { return admin.get("/api/orvex/templates").json()["templates"]; }

    // A pipeline that has been deployed and settled; its id.
    std::string deployed_pipeline(const json& body) {
        auto res = admin.post("/api/orvex/pipelines", body);
        EXPECT_TRUE(res.status == 200 || res.status == 201) << res.body;
        const auto created = res.json();
        // Takes pipelineId and falls back to id, so either answer shape gives the pipeline's id.
        const auto id = created.value("pipelineId", created.value("id", std::string{}));
        // A pipeline not running once creation settles gets one explicit deploy, which must then
        // reach running.
        if (state_after_settling(id) != "running") {
            EXPECT_EQ(admin.post("/api/orvex/pipelines/" + id + "/deploy", json::object()).status,
                      200);
            EXPECT_EQ(state_after_settling(id), "running");
        }
        return id;
    }
    // Polls up to 100 times, 50 ms apart (about five seconds), and returns the first state other
    // than deploying, or deploying if it never changed.
    std::string state_after_settling(const std::string& id) {
        std::string state;
        for (int i = 0; i < 100; ++i) {
            state = admin.get("/api/orvex/pipelines/" + id).json().value("lifecycleState", "");
            if (state != "deploying") break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return state;
    }
};

TEST_F(Templates, SavedCanvasReadsBackWithoutCredentials) {
    auto res = save("Order triage", canvas_nodes(), "Sorts orders");
    ASSERT_EQ(res.status, 201) << res.body;
    const auto saved = res.json();
    EXPECT_EQ(saved["id"], "Order triage");
    // The save sent an empty category, and the stored template reports Custom.
    EXPECT_EQ(saved["category"], "Custom") << "a blank category";
    EXPECT_EQ(saved["source"], "user");
    EXPECT_EQ(saved["testCases"], json::array());

    // The id contains a space, so the path carries it percent-encoded as %20.
    auto got = admin.get("/api/orvex/templates/Order%20triage");
    ASSERT_EQ(got.status, 200) << got.body;
    const auto t = got.json();
    EXPECT_EQ(t["name"], "Order triage");
    EXPECT_EQ(t["description"], "Sorts orders");
    ASSERT_EQ(t["nodes"].size(), 3u);
    // Every credential key is gone at each depth while its siblings stay: auth keeps only region,
    // and the header object keeps only name.
    EXPECT_EQ(t["nodes"][1], json({{"type", "agent"},
                                   {"label", "Triage"},
                                   {"config",
                                    {{"engine", "llm"},
                                     {"inputTopic", "orders"},
                                     {"outputTopic", "triaged"},
                                     {"auth", {{"region", "eu"}}},
                                     {"headers", json::array({{{"name", "x-trace"}}})}}}}));
    EXPECT_EQ(t["nodes"][0]["config"],
              json({{"inputTopic", "orders"}, {"host", "imap.example.org"}}));
    EXPECT_EQ(t["nodes"][2]["config"], json({{"inputTopic", "triaged"}}));
    // Searches the main database file and its write-ahead log on disk, so a secret dropped from
    // the response but still written would be found.
    EXPECT_EQ(server.database_bytes().find(kSecret), std::string::npos)
        << "no credential is stored";
}

TEST_F(Templates, ListIsSortedByNameAndCarriesTheGalleryMembers) {
    // Saved out of order, so the expected order Alpha, beta, gamma shows the list is sorted rather
    // than kept in insertion order.
    for (const char* name : {"beta", "Alpha", "gamma"})
        ASSERT_EQ(save(name, canvas_nodes()).status, 201);
    const auto all = list();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]["name"], "Alpha");
    EXPECT_EQ(all[1]["name"], "beta");
    EXPECT_EQ(all[2]["name"], "gamma");
    // Canvas templates carry no gallery metadata, and these members come back as empty strings and
    // empty arrays.
    for (const char* key : {"industry", "workflow"})
        EXPECT_EQ(all[0][key], "") << key;
    for (const char* key : {"tags", "prerequisites", "userGuideRefs"})
        EXPECT_EQ(all[0][key], json::array()) << key;
    EXPECT_EQ(all[0]["nodes"].size(), 3u);
    EXPECT_EQ(Client(server.port()).get("/api/orvex/templates").status, 401);
}

TEST_F(Templates, RefusesBadTemplatesAndStoresNothing) {
    const json node = {{"type", "agent"}, {"label", "A"}};
    struct Case {
        const char* what;
        std::string body;
        std::string error; // a part of the message
    };
    // Each body must be refused with 400 and an error containing the given fragment; the empty
    // fragment of the malformed-JSON case matches any message, since find of an empty string
    // returns 0. The long name has 201 characters, one beyond the 200 the message names, and
    // mcp-packs is the name of the pack catalog route.
    const std::vector<Case> cases = {
        {"malformed JSON", R"({"name": "x", "nodes": [)", ""},
        {"no name", json{{"nodes", json::array({node})}}.dump(), "A name is required."},
        {"blank name", json{{"name", "  "}, {"nodes", json::array({node})}}.dump(),
         "A name is required."},
        {"no nodes", json{{"name", "x"}}.dump(), "nodes"},
        {"nodes not a list", json{{"name", "x"}, {"nodes", node}}.dump(), "nodes"},
        {"empty canvas", json{{"name", "x"}, {"nodes", json::array()}}.dump(),
         "The canvas is empty — nothing to save."},
        {"node not an object", json{{"name", "x"}, {"nodes", json::array({"agent"})}}.dump(),
         "type and a label"},
        {"node without label",
         json{{"name", "x"}, {"nodes", json::array({{{"type", "agent"}}})}}.dump(),
         "type and a label"},
        {"node type not text",
         json{{"name", "x"}, {"nodes", json::array({{{"type", 3}, {"label", "A"}}})}}.dump(),
         "type and a label"},
        {"config not an object",
         json{{"name", "x"},
              {"nodes", json::array({{{"type", "agent"}, {"label", "A"}, {"config", "x"}}})}}
             .dump(),
         "config"},
        {"name too long",
         json{{"name", std::string(201, 'n')}, {"nodes", json::array({node})}}.dump(), "200"},
        {"slash in the name", json{{"name", "in/out"}, {"nodes", json::array({node})}}.dump(),
         "'/'"},
        {"name of a fixed route",
         json{{"name", "mcp-packs"}, {"nodes", json::array({node})}}.dump(), "reserved"},
        {"test cases not a list",
         json{{"name", "x"}, {"nodes", json::array({node})}, {"testCases", "t"}}.dump(),
         "testCases"},
    };
    // The bodies are already serialized text, one of them invalid JSON, so they are posted as
    // strings.
    for (const auto& c : cases) {
        auto res = admin.raw("POST", "/api/orvex/templates", c.body);
        EXPECT_EQ(res.status, 400) << c.what << ": " << res.body;
        EXPECT_NE(res.json().value("error", "").find(c.error), std::string::npos)
            << c.what << ": " << res.body;
    }
    // None of the refused bodies may have left a template behind.
    EXPECT_EQ(list(), json::array());
}

TEST_F(Templates, TakenNameKeepsTheFirstTemplate) {
    ASSERT_EQ(save("Shared", canvas_nodes(), "first").status, 201);
    // Same id with different nodes and description; the 409 must leave the first description and
    // its three nodes intact.
    auto again = save("Shared", json::array({{{"type", "agent"}, {"label", "Other"}}}), "second");
    EXPECT_EQ(again.status, 409) << again.body;
    EXPECT_NE(
        again.json()["error"].get<std::string>().find("A template named \"Shared\" already exists"),
        std::string::npos);
    const auto t = admin.get("/api/orvex/templates/Shared").json();
    EXPECT_EQ(t["description"], "first");
    EXPECT_EQ(t["nodes"].size(), 3u);
    EXPECT_EQ(list().size(), 1u);
}

// The 404 message names the decoded template name, with spaces rather than %20.
TEST_F(Templates, UnknownTemplateIsNotFound) {
    auto res = admin.get("/api/orvex/templates/No%20such%20thing");
    EXPECT_EQ(res.status, 404);
    EXPECT_NE(res.json()["error"].get<std::string>().find("No such thing"), std::string::npos);
}

// Pipeline nodes carry canvas-only members (id, x, y) and a node-level engine. The expected
// template keeps only type, label and config, moves the agent's engine into its config, and drops
// password and the nested clientSecret.
TEST_F(Templates, DeployedPipelineSavedAsTemplate) {
    const json nodes = json::array({{{"id", "n1"},
                                     {"type", "source"},
                                     {"label", "Inbox"},
                                     {"x", 0},
                                     {"y", 0},
                                     {"config", {{"inputTopic", "mail"}, {"password", kSecret}}}},
                                    {{"id", "n2"},
                                     {"type", "agent"},
                                     {"label", "Classify"},
                                     {"engine", "rule-based"},
                                     {"x", 200},
                                     {"y", 0},
                                     {"config",
                                      {{"inputTopic", "mail"},
                                       {"outputTopic", "sorted"},
                                       {"rules", json::array({"r1"})},
                                       {"llm", {{"clientSecret", kSecret}, {"model", "m"}}}}}},
                                    {{"id", "n3"},
                                     {"type", "sink"},
                                     {"label", "Archive"},
                                     {"x", 400},
                                     {"y", 0},
                                     {"config", {{"engine", "kafka"}, {"inputTopic", "sorted"}}}}});
    // Two edges chain n1 to n2 on mail and n2 to n3 on sorted, matching each node's input and
    // output topics.
    const auto id = deployed_pipeline(
        {{"name", "Mail flow"},
         {"description", "d"},
         {"nodes", nodes},
         {"edges", json::array({{{"source", "n1"}, {"target", "n2"}, {"topic", "mail"}},
                                {{"source", "n2"}, {"target", "n3"}, {"topic", "sorted"}}})}});
    const auto url = "/api/orvex/pipelines/" + id + "/clone-as-template";

    // The name is sent padded with spaces, yet the template is fetched as "Mail sorting", so the
    // server trims it.
    auto res = admin.post(
        url,
        {{"name", " Mail sorting "}, {"description", "From the mail flow"}, {"category", "Ops"}});
    ASSERT_EQ(res.status, 201) << res.body;
    const auto t = admin.get("/api/orvex/templates/Mail%20sorting").json();
    EXPECT_EQ(t["id"], "Mail sorting");
    EXPECT_EQ(t["category"], "Ops");
    EXPECT_EQ(t["description"], "From the mail flow");
    EXPECT_EQ(
        t["nodes"],
        json::array({{{"type", "source"}, {"label", "Inbox"}, {"config", {{"inputTopic", "mail"}}}},
                     {{"type", "agent"},
                      {"label", "Classify"},
                      {"config",
                       {{"engine", "rule-based"},
                        {"inputTopic", "mail"},
                        {"outputTopic", "sorted"},
                        {"rules", json::array({"r1"})},
                        {"llm", {{"model", "m"}}}}}},
                     {{"type", "sink"},
                      {"label", "Archive"},
                      {"config", {{"engine", "kafka"}, {"inputTopic", "sorted"}}}}}));
    // The whole list response is searched as text, covering every template and field at once.
    EXPECT_EQ(admin.get("/api/orvex/templates").body.find(kSecret), std::string::npos);

    // With only a name the category becomes Custom, and the same pipeline can be cloned under a
    // second name.
    auto other = admin.post(url, {{"name", "Defaults"}});
    ASSERT_EQ(other.status, 201) << other.body;
    EXPECT_EQ(other.json()["category"], "Custom");

    // Clashes with the trimmed name stored above; the first description must survive.
    auto taken = admin.post(url, {{"name", "Mail sorting"}, {"description", "again"}});
    EXPECT_EQ(taken.status, 409) << taken.body;
    EXPECT_EQ(admin.get("/api/orvex/templates/Mail%20sorting").json()["description"],
              "From the mail flow");

    // A name of only a space trims to empty and gets the same message as a missing name.
    auto blank = admin.post(url, {{"name", " "}});
    EXPECT_EQ(blank.status, 400);
    EXPECT_EQ(blank.json()["error"], "A name is required.");
    EXPECT_EQ(admin.post("/api/orvex/pipelines/nope/clone-as-template", {{"name", "X"}}).status,
              404);
    // Only "Mail sorting" and "Defaults" were created; the refused requests added nothing.
    EXPECT_EQ(list().size(), 2u);
}

// mcp-packs sits under the templates path but still answers with the pack catalog, which is why it
// is refused as a template name.
TEST_F(Templates, PackCatalogStillAnswersBesideTemplates) {
    auto packs = admin.get("/api/orvex/templates/mcp-packs");
    ASSERT_EQ(packs.status, 200) << packs.body;
    ASSERT_TRUE(packs.json()["packs"].is_array());
    EXPECT_FALSE(packs.json()["packs"].empty());
    EXPECT_TRUE(packs.json()["packs"][0].contains("plugins"));
}

} // namespace
} // namespace orvex::test
