// Pipelines against the real binary: the document, lifecycle transitions and saved versions.
#include <chrono>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "support/session_helpers.h"

namespace orvex::test {
namespace {

using nlohmann::json;

// A source box and one agent box, with canvas coordinates. The agent box is labelled "Summarise"
// so that an agent created beforehand under that name is reused rather than duplicated.
const json kNodes = json::array(
    {{{"id", "src"}, {"type", "source"}, {"label", "In"}, {"x", 10}, {"y", 20}},
     {{"id", "llm"}, {"type", "agent"}, {"label", "Summarise"}, {"x", 200}, {"y", 20}}});
// One edge with a stored id, "e1". Metrics are expected to key this edge by that id rather than by
// a derived name.
const json kEdges = json::array({{{"id", "e1"}, {"source", "src"}, {"target", "llm"}}});

// Each test gets its own server process, so every store starts empty. Members are built in
// declaration order: server first, then token, then admin. The token and the client both read the
// server's port, so reordering these members would use a port from a process that has not started.
class Pipelines : public ::testing::Test {
protected:
    ServerProcess server;
    std::string token = admin_token(server.port());
    Client admin{server.port(), token};

    // Uses EXPECT rather than ASSERT, so a wrong status is reported but the test goes on with
    // whatever body came back. The server's message is streamed into the failure output.
    json create(const json& body) {
        auto res = admin.post("/api/orvex/pipelines", body);
        EXPECT_EQ(res.status, 201) << res.body;
        return res.json();
    }

    // Reads the pipeline until it leaves `transitional` (the settle delay is short).
    json settled(const std::string& id, const std::string& transitional) {
        // Polls at most 100 times, 50 ms apart, so it gives up after about five seconds. It then
        // returns the last read even if the pipeline is still transitional, and callers check the
        // state themselves.
        json p;
        for (int i = 0; i < 100; ++i) {
            p = admin.get("/api/orvex/pipelines/" + id).json();
            // A missing lifecycleState defaults to the empty string, which counts as having left
            // the transitional state.
            if (p.value("lifecycleState", "") != transitional) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return p;
    }
};

// A drawing with nodes starts deploying at once. A name alone, or an empty node array, stays a
// draft.
TEST_F(Pipelines, CreatingADrawingDeploysItAndANameAloneIsADraft) {
    // The template wizard sends no edges.
    auto p = create({{"name", "Orders"}, {"nodes", kNodes}});
    const auto id = p["id"].get<std::string>();
    // The id is also reported under pipelineId with the same value.
    EXPECT_EQ(p["pipelineId"], id);
    EXPECT_EQ(p["lifecycleState"], "deploying");
    // The body carries no edges, yet the stored pipeline reports an empty array, not null.
    EXPECT_EQ(p["edges"], json::array());
    EXPECT_EQ(settled(id, "deploying")["lifecycleState"], "running");
    // The deploy at creation saves version 1 and marks it as the one deployed.
    auto h = admin.get("/api/orvex/pipelines/" + id + "/versions").json();
    ASSERT_EQ(h["versions"].size(), 1u);
    EXPECT_EQ(h["deployedVersion"], 1);

    auto bare = create({{"name", "Later"}});
    EXPECT_EQ(bare["pipelineId"], bare["id"]);
    EXPECT_EQ(bare["lifecycleState"], "draft") << "nothing to deploy yet";
    // An explicitly empty node array counts as nothing to deploy, the same as omitting nodes.
    EXPECT_EQ(create({{"name", "Empty"}, {"nodes", json::array()}})["lifecycleState"], "draft");
}

// The agent is created first under the same name as kNodes' agent box, so the pipeline should link
// it instead of making a second one.
TEST_F(Pipelines, TheDrawingsAgentBoxesBecomeServerAgentsOnce) {
    auto known =
        admin.post("/api/orvex/agents", {{"name", "Summarise"}, {"engineType", "llm"}}).json();
    auto nodes = kNodes;
    // The label is padded with spaces and the expected agent name is "Route", so labels are
    // trimmed. The engine and the config topics are copied onto the new agent.
    nodes.push_back({{"id", "agent-17"},
                     {"type", "agent"},
                     {"label", " Route "},
                     {"engine", "rule-based"},
                     {"config",
                      {{"inputTopic", "orvex.in"},
                       {"outputTopic", "orvex.routed"},
                       {"rules", json::array()}}}});
    // A sink box, which, like the source, must not produce an agent.
    nodes.push_back({{"id", "out"}, {"type", "sink"}, {"label", "Alerts"}});
    auto p = create({{"name", "Agents"}, {"nodes", nodes}});
    auto agents = admin.get("/api/orvex/agents").json();
    // Two agents: the pre-existing Summarise and the new Route. The src and out boxes add none.
    ASSERT_EQ(agents.size(), 2u) << "sources and sinks are not agents; Summarise already existed";
    // Index 1 relies on the agent list coming back in creation order.
    const auto& route = agents[1];
    EXPECT_EQ(route["name"], "Route");
    EXPECT_EQ(route["engineType"], "rule-based");
    EXPECT_EQ(route["inputTopic"], "orvex.in");
    EXPECT_EQ(route["outputTopic"], "orvex.routed");
    // agentIds follow the order of the agent boxes in the drawing: the llm box first, then
    // agent-17.
    EXPECT_EQ(p["agentIds"], json({known["id"], route["id"]}));

    // A later deploy adds the new box's agent and keeps the others.
    settled(p["id"].get<std::string>(), "deploying");
    // A bare agent box with neither engine nor config still yields an agent.
    nodes.push_back({{"id", "agent-18"}, {"type", "agent"}, {"label", "Notify"}});
    auto upd = admin.put("/api/orvex/pipelines/" + p["id"].get<std::string>(), {{"nodes", nodes}});
    ASSERT_EQ(upd.status, 200) << upd.body;
    // Three agents: Summarise, Route and the new Notify. The earlier two are not recreated.
    EXPECT_EQ(upd.json()["agentIds"].size(), 3u);
    EXPECT_EQ(admin.get("/api/orvex/agents").json().size(), 3u);
    // Updating an unknown pipeline id gives 404 rather than creating one.
    EXPECT_EQ(admin.put("/api/orvex/pipelines/nope", {{"nodes", nodes}}).status, 404);
}

// A box keeps its agent across deploys whatever its label; the agents listed are the drawing's.
TEST_F(Pipelines, ARenamedBoxKeepsItsAgentAndARemovedBoxLetsGoOfIt) {
    const json source = {{"id", "src"}, {"type", "source"}, {"label", "In"}};
    // The box id, not the label, ties a box to its agent across deploys.
    const auto box = [](const char* id, const char* label) {
        return json{{"id", id}, {"type", "agent"}, {"label", label}};
    };
    auto p = create({{"name", "Routing"}, {"nodes", {source, box("agent-17", "Route")}}});
    const auto id = p["id"].get<std::string>();
    // A single agent box gives exactly one agent, since the source box adds none.
    ASSERT_EQ(p["agentIds"].size(), 1u);
    const auto route = p["agentIds"][0];
    settled(id, "deploying");

    auto upd =
        admin.put("/api/orvex/pipelines/" + id, {{"nodes", {source, box("agent-17", "Router")}}});
    ASSERT_EQ(upd.status, 200) << upd.body;
    // Only the label changed, so the box keeps the agent id from the first deploy.
    EXPECT_EQ(upd.json()["agentIds"], json::array({route})) << "the renamed box is the same agent";
    auto agents = admin.get("/api/orvex/agents").json();
    ASSERT_EQ(agents.size(), 1u) << "no agent made for the new label";
    EXPECT_EQ(agents[0]["name"], "Router")
        << "the agent follows its box, as the canvas finds it by name";
    // The rename is a change like any other: the old name stays restorable.
    const auto revisions =
        admin.get("/api/orvex/agents/" + route.get<std::string>() + "/revisions").json();
    // Two revisions, newest first. Index 0 is the rename, with its note. Index 1 holds the earlier
    // config as a JSON string, which is why it is parsed before its name is read.
    ASSERT_EQ(revisions["revisions"].size(), 2u) << revisions.dump();
    EXPECT_EQ(revisions["revisions"][0]["note"], "Renamed in a pipeline");
    EXPECT_EQ(json::parse(revisions["revisions"][1]["config"].get<std::string>())["name"], "Route");
    // Settles again before the next graph change to avoid a 409.
    settled(id, "deploying");

    upd = admin.put("/api/orvex/pipelines/" + id,
                    {{"nodes", {source, box("agent-17", "Router"), box("agent-18", "Notify")}}});
    ASSERT_EQ(upd.json()["agentIds"].size(), 2u);
    // Notify is second because its box follows agent-17 in the node list.
    const auto notify = upd.json()["agentIds"][1].get<std::string>();
    settled(id, "deploying");
    // Dropping the Notify box removes its agent from the pipeline's list but does not delete the
    // agent.
    upd = admin.put("/api/orvex/pipelines/" + id, {{"nodes", {source, box("agent-17", "Router")}}});
    EXPECT_EQ(upd.json()["agentIds"], json::array({route}))
        << "a removed box's agent is not listed";
    auto kept = admin.get("/api/orvex/agents/" + notify);
    // The removed box's agent still exists and is reported as stopped.
    ASSERT_EQ(kept.status, 200) << "the agent is kept for the user";
    EXPECT_EQ(kept.json()["status"], "stopped");
}

TEST_F(Pipelines, CreateListReadUpdateDelete) {
    auto agent =
        admin.post("/api/orvex/agents", {{"name", "Summariser"}, {"engineType", "llm"}}).json();
    // Created with agentIds but no nodes, so this is a draft. The response expands each id into
    // its agent's name and engine type.
    auto p = create(
        {{"name", "Orders"}, {"description", "d"}, {"agentIds", json::array({agent["id"]})}});
    EXPECT_EQ(p["agents"][0]["name"], "Summariser");
    EXPECT_EQ(p["agents"][0]["engineType"], "llm");
    const auto id = p["id"].get<std::string>();
    // A graph sent over a draft is the canvas's deploy: it starts the pipeline.
    auto drawn = admin.put("/api/orvex/pipelines/" + id, {{"nodes", kNodes}});
    ASSERT_EQ(drawn.status, 200) << drawn.body;
    EXPECT_EQ(drawn.json()["lifecycleState"], "deploying");
    // An empty node array sent while deploying is refused.
    auto mid = admin.put("/api/orvex/pipelines/" + id, {{"nodes", json::array()}});
    EXPECT_EQ(mid.status, 409) << "no new graph while deploying";
    // After settling, the nodes are still kNodes, not the empty array from the refused request.
    EXPECT_EQ(settled(id, "deploying")["nodes"], kNodes) << "nothing stored by the refused update";

    auto list = admin.get("/api/orvex/pipelines").json();
    ASSERT_EQ(list["pipelines"].size(), 1u);
    EXPECT_EQ(list["pipelines"][0]["id"], id);
    // Filtering by an agent linked through agentIds finds the pipeline. An unknown agent id gives
    // an empty list rather than an error.
    EXPECT_EQ(admin.get("/api/orvex/pipelines?agentId=" + agent["id"].get<std::string>())
                  .json()["pipelines"]
                  .size(),
              1u);
    EXPECT_EQ(admin.get("/api/orvex/pipelines?agentId=other").json()["pipelines"].size(), 0u);

    // Only the name and edges are sent. The edges change the graph, so it deploys again, while the
    // description and nodes keep their stored values.
    auto upd = admin.put("/api/orvex/pipelines/" + id, {{"name", "Orders v2"}, {"edges", kEdges}});
    ASSERT_EQ(upd.status, 200) << upd.body;
    EXPECT_EQ(upd.json()["lifecycleState"], "deploying");
    EXPECT_EQ(upd.json()["name"], "Orders v2");
    EXPECT_EQ(upd.json()["description"], "d") << "absent members stay";
    EXPECT_EQ(upd.json()["nodes"], kNodes);

    // Delete answers 204. Afterwards both a read and a second delete give 404.
    EXPECT_EQ(admin.del("/api/orvex/pipelines/" + id).status, 204);
    EXPECT_EQ(admin.get("/api/orvex/pipelines/" + id).status, 404);
    EXPECT_EQ(admin.del("/api/orvex/pipelines/" + id).status, 404);
}

TEST_F(Pipelines, BadInputIsRefusedAndNothingStored) {
    // In turn: a whitespace-only name, nodes as a string, edges whose items are numbers rather
    // than objects, and an agentIds item that is an object rather than a string. Each must give
    // 400 with a non-empty error.
    for (const auto& body : {json{{"name", "  "}}, json{{"name", "x"}, {"nodes", "n"}},
                             json{{"name", "x"}, {"edges", {1, 2}}},
                             json{{"name", "x"}, {"agentIds", {{{"a", 1}}}}}}) {
        auto res = admin.post("/api/orvex/pipelines", body);
        EXPECT_EQ(res.status, 400) << body.dump();
        EXPECT_FALSE(res.json().value("error", "").empty());
    }
    // A body that is not valid JSON is refused before any field is checked.
    EXPECT_EQ(admin.raw("POST", "/api/orvex/pipelines", "{").status, 400);
    // None of the refused bodies left a pipeline behind.
    EXPECT_TRUE(admin.get("/api/orvex/pipelines").json()["pipelines"].empty());
}

TEST_F(Pipelines, DeployRunsThroughDeployingAndStopThroughStopping) {
    const auto bare = create({{"name", "Later"}})["id"].get<std::string>();
    // Stopping is refused for a draft, since it never started.
    EXPECT_EQ(admin.post("/api/orvex/pipelines/" + bare + "/stop", json::object()).status, 409)
        << "a draft cannot stop";

    const auto id =
        create({{"name", "Flow"}, {"nodes", kNodes}, {"edges", kEdges}})["id"].get<std::string>();
    auto running = settled(id, "deploying");
    EXPECT_EQ(running["lifecycleState"], "running");
    // Reaching running updates lastStateChangedAt, so it no longer equals createdAt.
    EXPECT_NE(running["lastStateChangedAt"], running["createdAt"]);
    // Metrics are keyed by node id and edge id. A running pipeline reports its agent node as
    // running and its edge as idle.
    auto m = admin.get("/api/orvex/pipelines/" + id + "/metrics").json();
    EXPECT_EQ(m["nodes"]["llm"]["status"], "running");
    EXPECT_EQ(m["edges"]["e1"]["status"], "idle");

    auto stopping = admin.post("/api/orvex/pipelines/" + id + "/stop", json::object());
    EXPECT_EQ(stopping.json()["lifecycleState"], "stopping");
    // While stopping, deploy is refused the same way a graph update is refused while deploying.
    EXPECT_EQ(admin.post("/api/orvex/pipelines/" + id + "/deploy", json::object()).status, 409)
        << "no deploy while stopping";
    EXPECT_EQ(settled(id, "stopping")["lifecycleState"], "stopped");

    // A stopped pipeline can be deployed again and goes through deploying to running.
    auto again = admin.post("/api/orvex/pipelines/" + id + "/deploy", json::object());
    ASSERT_EQ(again.status, 200) << again.body;
    EXPECT_EQ(again.json()["lifecycleState"], "deploying");
    EXPECT_EQ(settled(id, "deploying")["lifecycleState"], "running");
    EXPECT_EQ(admin.get("/api/orvex/pipelines/nope/metrics").status, 404);
}

// The canvas names an edge by its stored id, else "edge-<source>-<target>-<place>" as it loads
// the drawing; live metrics name their pipeline so that a page shows only its own.
TEST_F(Pipelines, MetricsUseTheCanvasEdgeIdsAndNameTheirPipeline) {
    // The second edge has no id and sits at index 1 of the edge list. Going from llm to src, its
    // expected name is "edge-llm-src-1".
    const auto edges =
        json::array({{{"id", "e1"}, {"source", "src"}, {"target", "llm"}},
                     {{"source", "llm"}, {"target", "src"}, {"topic", "orvex.back"}}});
    // The stream is opened before the pipeline is created so that the deploy's push arrives after
    // subscribing. The stream authenticates with the token in the query string.
    SseStream sse(server.port(), "/api/orvex/events/stream?token=" + token);
    ASSERT_EQ(sse.status(), 200);
    const auto id =
        create({{"name", "Loop"}, {"nodes", kNodes}, {"edges", edges}})["id"].get<std::string>();

    // The keys are compared as an ordered array. nlohmann::json objects iterate in key order by
    // default, and "e1" sorts before "edge-llm-src-1".
    const auto want = json({"e1", "edge-llm-src-1"});
    auto polled = admin.get("/api/orvex/pipelines/" + id + "/metrics").json();
    auto keys = json::array();
    for (const auto& [key, _] : polled["edges"].items())
        keys.push_back(key);
    EXPECT_EQ(keys, want);

    std::optional<json> pushed;
    // Reads at most 20 events and stops early if the stream ends. It keeps the first "events"
    // message whose data carries edgeMetrics.
    for (int i = 0; i < 20 && !pushed; ++i) {
        auto ev = sse.next();
        if (!ev) break;
        auto msg = json::parse(ev->data, nullptr, false);
        if (msg.value("type", "") == "events" && msg["data"].contains("edgeMetrics"))
            pushed = msg["data"];
    }
    ASSERT_TRUE(pushed) << "a deploy pushes its metrics";
    // Pushed metrics name their pipeline, so a page can ignore those of other pipelines.
    EXPECT_EQ((*pushed)["pipelineId"], id);
    EXPECT_TRUE((*pushed)["edgeMetrics"].contains("edge-llm-src-1")) << pushed->dump();
    EXPECT_TRUE((*pushed)["nodeMetrics"].contains("llm")) << pushed->dump();
}

TEST_F(Pipelines, ABrokenGraphFailsWithItsReason) {
    // The edge's target "ghost" is not a node, so the deploy fails and the reason must name it.
    const auto bad = json::array({{{"source", "src"}, {"target", "ghost"}}});
    const auto id =
        create({{"name", "Broken"}, {"nodes", kNodes}, {"edges", bad}})["id"].get<std::string>();
    auto failed = settled(id, "deploying");
    EXPECT_EQ(failed["lifecycleState"], "failed");
    EXPECT_NE(failed["lastFailureReason"].get<std::string>().find("ghost"), std::string::npos);
    // A failed pipeline keeps its reason while it is stopped.
    admin.post("/api/orvex/pipelines/" + id + "/stop", json::object());
    auto stopped = settled(id, "stopping");
    EXPECT_EQ(stopped["lifecycleState"], "stopped");
    EXPECT_FALSE(stopped["lastFailureReason"].is_null());
}

TEST_F(Pipelines, AFailureIsTheFailingNodesAndEndsWithASuccessfulDeploy) {
    const auto dangling = json::array({{{"source", "src"}, {"target", "ghost"}}});
    const auto id = create({{"name", "Broken"}, {"nodes", kNodes}, {"edges", dangling}})["id"]
                        .get<std::string>();
    ASSERT_EQ(settled(id, "deploying")["lifecycleState"], "failed");
    auto m = admin.get("/api/orvex/pipelines/" + id + "/metrics").json();
    // The error is pinned on src, the end of the edge that exists. The llm node reports no error.
    EXPECT_NE(m["nodes"]["src"]["errorMessage"].get<std::string>().find("ghost"), std::string::npos)
        << "the edge's drawn end carries the error";
    EXPECT_EQ(m["nodes"]["src"]["status"], "error");
    EXPECT_TRUE(m["nodes"]["llm"]["errorMessage"].is_null()) << "the other node has nothing wrong";

    // Only the edges are replaced, and that alone redeploys the failed pipeline.
    auto fixed = admin.put("/api/orvex/pipelines/" + id, {{"edges", kEdges}});
    ASSERT_EQ(fixed.status, 200) << fixed.body;
    auto running = settled(id, "deploying");
    EXPECT_EQ(running["lifecycleState"], "running");
    // Reaching running clears lastFailureReason. The loop below checks that each node's error is
    // cleared as well.
    EXPECT_TRUE(running["lastFailureReason"].is_null()) << "a successful deploy ends the failure";
    m = admin.get("/api/orvex/pipelines/" + id + "/metrics").json();
    for (const char* node : {"src", "llm"}) {
        EXPECT_TRUE(m["nodes"][node]["errorMessage"].is_null()) << node;
        EXPECT_EQ(m["nodes"][node]["status"], "running") << node;
    }
}

TEST_F(Pipelines, VersionsAreSavedOnGraphChangesAndDeployable) {
    const auto id =
        create({{"name", "V"}, {"nodes", kNodes}, {"edges", kEdges}})["id"].get<std::string>();
    const auto base = "/api/orvex/pipelines/" + id;
    settled(id, "deploying");
    // Moving the first node's x coordinate is enough of a graph change to save version 2 under the
    // given note.
    auto moved = kNodes;
    moved[0]["x"] = 999;
    // A new graph for the running pipeline replaces what runs.
    EXPECT_EQ(
        admin.put(base, {{"nodes", moved}, {"versionNote", "moved"}}).json()["lifecycleState"],
        "deploying");
    // A change to the name only leaves the version count at 2.
    admin.put(base, {{"name", "renamed only"}}); // no graph change, no version
    auto h = admin.get(base + "/versions").json();
    ASSERT_EQ(h["versions"].size(), 2u);
    EXPECT_EQ(h["versions"][0]["version"], 2) << "newest first";
    EXPECT_EQ(h["versions"][0]["note"], "moved");
    // The author is the name of the admin the client is signed in as.
    EXPECT_EQ(h["versions"][0]["author"], kAdminName);
    EXPECT_EQ(h["deployedVersion"], 2);
    settled(id, "deploying");

    // Version 1 still holds the original nodes, even though the pipeline now runs the moved
    // drawing.
    auto v1 = admin.get(base + "/versions/1").json();
    EXPECT_EQ(v1["graph"]["nodes"], kNodes);
    EXPECT_EQ(admin.get(base + "/versions/7").status, 404);
    // A version that does not exist gives 404. A version that is not a number gives 400.
    EXPECT_EQ(admin.get(base + "/versions/x").status, 400);

    // Deploying version 1 copies its graph back into the pipeline. The deployed flag moves to
    // version 1, which sits at index 1 because the list is newest first.
    auto dep = admin.post(base + "/versions/1/deploy", json::object());
    ASSERT_EQ(dep.status, 200) << dep.body;
    EXPECT_EQ(dep.json()["nodes"], kNodes) << "the deployed version's graph becomes the pipeline's";
    settled(id, "deploying");
    h = admin.get(base + "/versions").json();
    EXPECT_EQ(h["deployedVersion"], 1);
    EXPECT_TRUE(h["versions"][1]["deployed"]);
    EXPECT_FALSE(h["versions"][0]["deployed"]);
    // Deploying a version that does not exist gives 404.
    EXPECT_EQ(admin.post(base + "/versions/9/deploy", json::object()).status, 404);
    EXPECT_EQ(admin.get("/api/orvex/pipelines/nope/versions").status, 404);
}

TEST_F(Pipelines, GraphListsEveryStoredNodeWithItsType) {
    create({{"name", "G"}, {"nodes", kNodes}});
    auto g = admin.get("/api/orvex/graph").json();
    ASSERT_EQ(g["nodes"].size(), 2u);
    // Each graph node is reduced to its id and type, dropping label and coordinates.
    EXPECT_EQ(g["nodes"][0], json({{"id", "src"}, {"type", "source"}}));
}

} // namespace
} // namespace orvex::test
