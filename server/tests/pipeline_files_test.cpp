// Canvas drafts, canvas deploys that record versions, and pipelines as YAML files, against the
// real binary; plus the YAML conversion itself.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "pipelines/pipeline_yaml.h"
#include "support/session_helpers.h"

namespace orvex::test {
namespace {

using nlohmann::json;

const json kNodes = json::array(
    {{{"id", "src"},
      {"type", "source"},
      {"subType", "webhook"},
      {"label", "In"},
      {"x", 10},
      {"y", 20},
      {"config", {{"path", "/hook"}, {"retries", 3}}}},
     {{"id", "llm"},
      {"type", "agent"},
      {"engine", "llm"},
      {"label", "Summarise"},
      {"x", 200},
      {"y", 20},
      {"config", {{"model", "m"}, {"temperature", 0.2}, {"outputTopic", "orvex.out"}}}}});
const json kEdges =
    json::array({{{"source", "src"}, {"target", "llm"}, {"topic", "orvex.in.to.summarise"}}});

// Each test starts its own server. Members initialise in declaration order, so `server` must stay
// above `token_`, and `token_` above `admin`: the token is fetched from the server's port, and the
// client is built with that token.
class PipelineFiles : public ::testing::Test {
protected:
    ServerProcess server;
    std::string token_ = admin_token(server.port());
    Client admin{server.port(), token_};

    // Uses EXPECT, not ASSERT, so a failed create does not stop the test; the caller then gets an
    // empty id and fails on its own later requests.
    std::string create(const json& body) {
        auto res = admin.post("/api/orvex/pipelines", body);
        EXPECT_EQ(res.status, 201) << res.body;
        return res.json().value("id", "");
    }
    // Polls at most 100 times, 50 ms apart (about 5 s). It returns the last read even if the
    // pipeline is still "deploying", so the caller's state check is what reports a deploy that
    // never settled.
    json settled(const std::string& id) {
        json p;
        for (int i = 0; i < 100; ++i) {
            p = admin.get("/api/orvex/pipelines/" + id).json();
            if (p.value("lifecycleState", "") != "deploying") break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return p;
    }
    // Builds the request by hand so the body goes out as raw YAML text, with a YAML content type
    // and the admin's bearer token.
    HttpResponse import_yaml(const std::string& text) const {
        HttpRequest req;
        req.method = "POST";
        req.target = "/api/orvex/pipelines/import";
        req.body = text;
        req.headers = {{"Content-Type", "application/x-yaml"},
                       {"Authorization", "Bearer " + token_}};
        return send(server.port(), req);
    }
};

// A draft is stored under its key, read back whole under that key, and gone once deleted.
TEST_F(PipelineFiles, DraftIsSavedReadAndDroppedPerKey) {
    const json draft = {{"key", "__new__"}, {"nodes", kNodes},      {"edges", kEdges},
                        {"name", "Sketch"}, {"description", "wip"}, {"loadedPipelineId", nullptr}};
    ASSERT_EQ(admin.put("/api/orvex/pipelines/draft", draft).status, 200);
    auto got = admin.get("/api/orvex/pipelines/draft?key=__new__").json();
    EXPECT_TRUE(got["exists"]);
    EXPECT_EQ(got["graph"]["nodes"], kNodes);
    EXPECT_EQ(got["graph"]["edges"], kEdges);
    EXPECT_EQ(got["name"], "Sketch");
    EXPECT_EQ(got["description"], "wip");
    // A key that was never saved reads as absent instead of failing.
    EXPECT_FALSE(admin.get("/api/orvex/pipelines/draft?key=other").json()["exists"])
        << "drafts are per key";

    // A later save replaces the draft whole.
    admin.put("/api/orvex/pipelines/draft",
              {{"key", "__new__"}, {"nodes", json::array()}, {"edges", json::array()}});
    // The second save sent no name, and the read gives "". Fields left out of a save are cleared,
    // not merged with the earlier draft.
    got = admin.get("/api/orvex/pipelines/draft?key=__new__").json();
    EXPECT_EQ(got["graph"]["nodes"], json::array());
    EXPECT_EQ(got["name"], "");

    // Delete answers 204 with no body. After it, the same key reads as absent again.
    EXPECT_EQ(admin.del("/api/orvex/pipelines/draft?key=__new__").status, 204);
    EXPECT_FALSE(admin.get("/api/orvex/pipelines/draft?key=__new__").json()["exists"]);
}

// Every malformed body is refused with a 400 and a non-empty error text.
TEST_F(PipelineFiles, BadDraftsAreRefusedAndNothingStored) {
    const json cases[] = {
        {{"nodes", kNodes}},                    // no key
        {{"key", "../etc"}, {"nodes", kNodes}}, // key that is not an id
        {{"key", "k"}, {"nodes", "many"}},      // nodes not a list
        {{"key", "k"}, {"edges", {{"a", 1}}}},  // edges not a list
        {{"key", "k"}, {"name", 5}},            // name not a text
    };
    for (const auto& body : cases) {
        auto res = admin.put("/api/orvex/pipelines/draft", body);
        EXPECT_EQ(res.status, 400) << body.dump();
        EXPECT_FALSE(res.json().value("error", "").empty());
    }
    // Sends text that is not JSON at all, which must also be refused.
    EXPECT_EQ(admin.raw("PUT", "/api/orvex/pipelines/draft", "{nope").status, 400);
    // All the cases above used key "k". Since each was refused, nothing may exist under "k" now.
    EXPECT_FALSE(admin.get("/api/orvex/pipelines/draft?key=k").json()["exists"]);
    // Reading without a key is a bad request, not an answer that says the draft does not exist.
    EXPECT_EQ(admin.get("/api/orvex/pipelines/draft").status, 400) << "a key is required";
}

TEST_F(PipelineFiles, EveryCanvasDeployRecordsAVersionAndALivePipelineRunsIt) {
    // The pipeline is created with a name only. Its drawing arrives with the deploys below.
    const auto id = create({{"name", "Orders"}});
    const auto base = "/api/orvex/pipelines/" + id;
    // The canvas's deploy over a draft starts it; a second one records a version again.
    for (int i = 0; i < 2; ++i) {
        auto res = admin.put(base, {{"name", "Orders"}, {"nodes", kNodes}, {"edges", kEdges}});
        ASSERT_EQ(res.status, 200) << res.body;
        EXPECT_EQ(res.json()["lifecycleState"], "deploying");
        // Each deploy must reach "running" before the next PUT is sent. While a deploy is in
        // progress, another one is refused.
        ASSERT_EQ(settled(id)["lifecycleState"], "running");
    }
    auto h = admin.get(base + "/versions").json();
    // Two identical PUTs must give three versions, one more than the number of PUTs. The second
    // PUT still counts even though the graph did not change.
    EXPECT_EQ(h["versions"].size(), 3u) << "recorded even though the drawing did not change";
    EXPECT_EQ(h["deployedVersion"], 3);

    // Moving node "llm" from x 200 to 640 changes only layout, yet it still gives a fourth
    // version.
    auto moved = kNodes;
    moved[1]["x"] = 640;
    auto res = admin.put(
        base, {{"name", "Orders"}, {"description", "d"}, {"nodes", moved}, {"edges", kEdges}});
    ASSERT_EQ(res.status, 200) << res.body;
    EXPECT_EQ(res.json()["lifecycleState"], "deploying")
        << "the new version replaces the running one";
    EXPECT_EQ(settled(id)["lifecycleState"], "running");
    h = admin.get(base + "/versions").json();
    ASSERT_EQ(h["versions"].size(), 4u);
    EXPECT_EQ(h["deployedVersion"], 4);
    // Version 4 must hold the moved node exactly as it was sent.
    EXPECT_EQ(admin.get(base + "/versions/4").json()["graph"]["nodes"], moved)
        << "the preview diffs against this";

    // A rename alone is not a deploy.
    admin.put(base, {{"name", "Orders (renamed)"}});
    // The PUT above carried no nodes or edges, so the count stays at 4.
    EXPECT_EQ(admin.get(base + "/versions").json()["versions"].size(), 4u);

    // The graph fallback carries the edges among stored nodes.
    auto g = admin.get("/api/orvex/graph").json();
    // `/graph` must return exactly one edge, built from the stored nodes, with the same source,
    // target and topic as `kEdges`.
    ASSERT_EQ(g["edges"].size(), 1u);
    EXPECT_EQ(g["edges"][0],
              json({{"source", "src"}, {"target", "llm"}, {"topic", "orvex.in.to.summarise"}}));
}

// Values whose type a careless YAML writer would change on the way back.
const json kTricky = {{"digits", "42"},
                      {"yes", "true"},
                      {"nothing", "null"},
                      {"tilde", "~"},
                      {"empty", ""},
                      {"colon", "a: b"},
                      {"hash", "# not a comment"},
                      {"lines", "one\ntwo\n"},
                      {"quote", "say \"hi\""},
                      {"unicode", "café → 東京"},
                      {"lead", " padded "},
                      {"int", 7},
                      {"negative", -3},
                      {"big", 9007199254740993LL},
                      {"real", 0.1},
                      {"tiny", 1e-300},
                      {"whole", 2.0},
                      {"flag", false},
                      {"none", nullptr},
                      {"list", {1, "1", json::array(), json::object()}},
                      {"nested", {{"deeper", {{"k", "v"}}}}},
                      {"key: with colon", "x"},
                      {"", "empty key"}};

TEST(PipelineYaml, ValuesReadBackWithTheirTypes) {
    // On failure, the message shows both the parse error and the emitted text.
    const auto text = yaml::to_yaml(kTricky);
    auto back = yaml::from_yaml(text);
    ASSERT_TRUE(back) << back.error() << "\n" << text;
    // Equality means every value in `kTricky` came back with its JSON type. For example, "42"
    // stays a string, 7 stays an integer, and 2.0 stays a floating value.
    EXPECT_EQ(*back, kTricky) << text;
}

TEST(PipelineYaml, PlainScalarsTakeTheirYamlType) {
    // Unquoted scalars take their YAML type: 42 is an integer, -1.5e3 is -1500.0, and true is a
    // boolean. Quoted ones stay strings. Both `~` and a key with no value read as null.
    const std::pair<const char*, json> cases[] = {
        {"a: 42", {{"a", 42}}},           {"a: '42'", {{"a", "42"}}},
        {"a: -1.5e3", {{"a", -1500.0}}},  {"a: true", {{"a", true}}},
        {"a: \"true\"", {{"a", "true"}}}, {"a: ~", {{"a", nullptr}}},
        {"a:", {{"a", nullptr}}},         {"a: hello", {{"a", "hello"}}},
        {"a: [1, x]", {{"a", {1, "x"}}}},
    };
    for (const auto& [text, want] : cases) {
        auto got = yaml::from_yaml(text);
        ASSERT_TRUE(got) << text << ": " << got.error();
        EXPECT_EQ(*got, want) << text;
    }
}

// Each line aliases the previous one ten times. "a" holds 10 scalars, "b" holds 100, and so on to
// "j", which would expand to 10^10 scalars. The parser must refuse this with an error mentioning
// "too many".
TEST(PipelineYaml, AliasBombsAndDeepNestingAreRefused) {
    std::string bomb = "a: &a [x, x, x, x, x, x, x, x, x, x]\n";
    // Writes a line such as "b: &b [*a, *a, ...]" for each letter from b to j.
    for (char c = 'b'; c <= 'j'; ++c) {
        bomb += std::string(1, c) + ": &" + c + " [";
        for (int i = 0; i < 10; ++i)
            bomb += std::string(i ? ", *" : "*") + static_cast<char>(c - 1);
        bomb += "]\n";
    }
    auto expanded = yaml::from_yaml(bomb);
    ASSERT_FALSE(expanded);
    EXPECT_NE(expanded.error().find("too many"), std::string::npos) << expanded.error();
    // 200 nested empty lists, with no mapping at all, must be refused with an error mentioning
    // "nested".
    auto deep = yaml::from_yaml(std::string(200, '[') + std::string(200, ']'));
    ASSERT_FALSE(deep);
    EXPECT_NE(deep.error().find("nested"), std::string::npos) << deep.error();
}

// Exporting, importing that file, and exporting the copy must give the same bytes.
TEST_F(PipelineFiles, YamlExportImportExportIsExact) {
    auto nodes = kNodes;
    // Puts every type-sensitive value from `kTricky` into a node's config, so the file must carry
    // them faithfully through the server.
    nodes[0]["config"]["tricky"] = kTricky;
    const auto id = create({{"name", "Fraud / Alerts!"},
                            {"description", "line one\nline: two"},
                            {"nodes", nodes},
                            {"edges", kEdges},
                            {"agentIds", {"a-1"}},
                            {"topics", {"orvex.in"}}});
    auto first = admin.get("/api/orvex/pipelines/" + id + "/export");
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_NE(first.header("content-type").find("yaml"), std::string::npos);
    // `rfind` with position 0 only matches at the start, so this checks that the body begins with
    // the version line and then the kind.
    EXPECT_EQ(first.body.rfind("orvexVersion: 1\nkind: \"pipeline\"\n", 0), 0u)
        << "the first line names the format";
    // The attachment name is the pipeline name "Fraud / Alerts!" reduced to "fraud-alerts", then
    // the first 8 characters of the id, then ".orvex.yaml".
    EXPECT_NE(
        first.header("content-disposition").find("fraud-alerts-" + id.substr(0, 8) + ".orvex.yaml"),
        std::string::npos);

    auto imported = import_yaml(first.body);
    ASSERT_EQ(imported.status, 201) << imported.body;
    const auto copy = imported.json();
    EXPECT_EQ(copy["name"], "Fraud / Alerts!");
    // The copy must reference the same agent ids as the original, not newly made ones.
    EXPECT_EQ(copy["agentIds"], admin.get("/api/orvex/pipelines/" + id).json()["agentIds"])
        << "the drawing's agent is found by name, not created twice";
    // The import answer names its new id under "pipelineId", whereas create answers under "id".
    const auto copy_id = copy["pipelineId"].get<std::string>();
    EXPECT_NE(copy_id, id);
    auto stored = admin.get("/api/orvex/pipelines/" + copy_id).json();
    EXPECT_EQ(stored["nodes"], nodes);
    EXPECT_EQ(stored["edges"], kEdges);
    EXPECT_EQ(stored["description"], "line one\nline: two");

    auto second = admin.get("/api/orvex/pipelines/" + copy_id + "/export");
    // The two pipelines have different ids yet their exports match byte for byte, so the body
    // holds no pipeline id.
    EXPECT_EQ(second.body, first.body);
    // Exporting an unknown id answers 404.
    EXPECT_EQ(admin.get("/api/orvex/pipelines/nope/export").status, 404);
}

TEST_F(PipelineFiles, YamlThatIsNotAPipelineIsRefusedAndNothingStored) {
    // A valid spec appended to most cases, so each one fails only for the reason it names.
    const std::string ok_spec = "spec:\n  nodes: [{id: a, type: source}]\n  edges: []\n";
    // Each pair is a YAML text and a substring its error must contain. The last case adds a
    // comment of 1100 KiB, which passes the 1 MiB limit.
    const std::pair<std::string, std::string> cases[] = {
        {"", "empty"},
        {"orvexVersion: 1\nkind: [unclosed\n", "malformed"},
        {"- just\n- a list\n", "mapping"},
        {"orvexVersion: 2\nkind: pipeline\nmetadata: {name: x}\n" + ok_spec, "orvexVersion"},
        {"orvexVersion: 1\nkind: agent\nmetadata: {name: x}\n" + ok_spec, "kind"},
        {"orvexVersion: 1\nkind: pipeline\nmetadata: {name: '  '}\n" + ok_spec, "metadata.name"},
        {"orvexVersion: 1\nkind: pipeline\nmetadata: {name: x}\nextra: 1\n" + ok_spec, "extra"},
        {"orvexVersion: 1\nkind: pipeline\nmetadata: {name: x}\nspec: {nodes: [{type: source}]}\n",
         "id"},
        {"orvexVersion: 1\nkind: pipeline\nmetadata: {name: x}\nspec: {nodes: [{id: a}, {id: "
         "a}]}\n",
         "twice"},
        {"orvexVersion: 1\nkind: pipeline\nmetadata: {name: x}\nspec:\n  nodes: [{id: a}]\n  "
         "edges: [{source: a, target: b}]\n",
         "names no node"},
        {"orvexVersion: 1\nkind: pipeline\nmetadata: {name: x}\nspec: {nodes: {}}\n", "spec.nodes"},
        {"orvexVersion: 1\nkind: pipeline\nmetadata: {name: x}\nspec: {nodes: [], agentIds: [1]}\n",
         "agentIds"},
        {"orvexVersion: 1\nkind: pipeline\nmetadata: {name: x}\n" + ok_spec + "# " +
             std::string(1100 * 1024, 'p') + "\n",
         "larger than 1 MiB"},
    };
    for (const auto& [text, reason] : cases) {
        auto res = import_yaml(text);
        EXPECT_EQ(res.status, 400) << reason;
        EXPECT_NE(res.json().value("error", "").find(reason), std::string::npos) << res.body;
    }
    // None of the refused imports may have created a pipeline.
    EXPECT_TRUE(admin.get("/api/orvex/pipelines").json()["pipelines"].empty());
}

} // namespace
} // namespace orvex::test
