// Schedules, topics and trajectories against the real binary, with the test clock switched on:
// a due schedule publishes its payload to its topic and traces its pipeline; pause stops it.
#include <cstdlib>

#include <gtest/gtest.h>

#include "support/session_helpers.h"

namespace orvex::test {
namespace {

using nlohmann::json;

// Each test starts its own server process. server is declared before admin because admin's
// initialiser reads server.port() and fetches a token from that running server.
class SchedulesApi : public ::testing::Test {
protected:
    // The variable must be set before ServerProcess is constructed so the server starts with the
    // test clock endpoint enabled. The 1 overwrites any existing value.
    static ServerProcess start() {
        ::setenv("ORVEX_NATIVE_TEST_CLOCK", "1", 1);
        return ServerProcess();
    }
    ServerProcess server{start()};
    Client admin{server.port(), admin_token(server.port())};

    // A wrong status is recorded as a failure, but the parsed body is still returned so the test
    // can go on.
    json create(const json& body) {
        auto res = admin.post("/api/orvex/schedules", body);
        EXPECT_EQ(res.status, 201) << res.body;
        return res.json();
    }
    json advance(std::int64_t ms) {
        auto res = admin.post("/api/orvex/test/clock", {{"advanceMs", ms}});
        EXPECT_EQ(res.status, 200) << res.body;
        return res.json();
    }
    // A non-200 answer, such as a topic that does not exist yet, yields an empty array instead of
    // failing. The test at 227 relies on this.
    json events(const std::string& topic) {
        auto res = admin.get("/api/orvex/events/" + topic + "?limit=50");
        return res.status == 200 ? res.json()["events"] : json::array();
    }
    json schedules() { return admin.get("/api/orvex/schedules").json()["schedules"]; }
};

// The name is stored trimmed. Pausing clears nextRunAt and resuming fills it again. Because the
// test clock is never advanced here, resume recomputes the same next DAILY slot as at creation, so
// it equals s["nextRunAt"].
TEST_F(SchedulesApi, LifecycleOfTheList) {
    EXPECT_EQ(schedules(), json::array());
    auto s = create({{"name", "  Nightly  "},
                     {"pipelineId", nullptr},
                     {"topic", "orders"},
                     {"kind", "DAILY"},
                     {"expression", "09:00"},
                     {"timezone", "Asia/Tokyo"},
                     {"payload", "{\"a\":1}"}});
    EXPECT_EQ(s["name"], "Nightly");
    EXPECT_EQ(s["status"], "active");
    EXPECT_TRUE(s["nextRunAt"].is_number_integer());
    EXPECT_TRUE(s["createdAt"].is_number_integer());
    EXPECT_EQ(s["payload"], "{\"a\":1}");
    const auto id = s["id"].get<std::string>();

    auto paused = admin.post("/api/orvex/schedules/" + id + "/pause", json::object());
    ASSERT_EQ(paused.status, 200) << paused.body;
    EXPECT_EQ(schedules()[0]["status"], "paused");
    EXPECT_TRUE(schedules()[0]["nextRunAt"].is_null());
    ASSERT_EQ(admin.post("/api/orvex/schedules/" + id + "/resume", json::object()).status, 200);
    EXPECT_EQ(schedules()[0]["status"], "active");
    EXPECT_EQ(schedules()[0]["nextRunAt"], s["nextRunAt"]);

    EXPECT_EQ(admin.del("/api/orvex/schedules/" + id).status, 204);
    EXPECT_EQ(schedules(), json::array());
    // After deletion both delete and pause answer 404, so a second delete is not treated as a
    // no-op success.
    EXPECT_EQ(admin.del("/api/orvex/schedules/" + id).status, 404);
    EXPECT_EQ(admin.post("/api/orvex/schedules/" + id + "/pause", json::object()).status, 404);
}

// Each case starts from a body that is valid as a whole and replaces one member. This way the 400
// and the expected error fragment can be tied to that member. The payload must be a string holding
// JSON text, so 42 is refused although it is valid JSON.
TEST_F(SchedulesApi, BadInputIsRefusedAndNothingStored) {
    const json good = {{"name", "x"},       {"topic", "orders"},
                       {"kind", "CRON"},    {"expression", "0 9 * * MON"},
                       {"timezone", "UTC"}, {"payload", nullptr}};
    struct Case {
        const char* member;
        json value;
        const char* error_part;
    } cases[] = {
        {"kind", "FORTNIGHTLY", "Unknown schedule kind"},
        {"expression", "0 9 * MON", "5 fields"},
        {"expression", "0 25 * * *", "hour"},
        {"timezone", "Europe/Atlantis", "Unknown time zone"},
        {"payload", "{", "valid JSON"},
        {"payload", 42, "JSON text"},
        {"topic", "   ", "Topic is required"},
        {"pipelineId", "no-such-pipeline", "No pipeline"},
    };
    for (const auto& c : cases) {
        auto body = good;
        body[c.member] = c.value;
        auto res = admin.post("/api/orvex/schedules", body);
        EXPECT_EQ(res.status, 400) << c.member << ": " << res.body;
        EXPECT_NE(res.json().value("error", "").find(c.error_part), std::string::npos) << res.body;
    }
    // A body that is not JSON at all is refused as a whole. The final check proves that none of
    // the refused requests left a schedule behind.
    EXPECT_EQ(admin.raw("POST", "/api/orvex/schedules", "not json").status, 400);
    EXPECT_EQ(schedules(), json::array());
}

// The pipeline has two nodes, a source and an llm agent. The schedule fires every minute: 59 s of
// advance fires nothing, and one more second fires it once.
TEST_F(SchedulesApi, FiringPublishesToTheTopicAndTracesThePipeline) {
    auto p =
        admin
            .post("/api/orvex/pipelines",
                  {{"name", "Orders"},
                   {"nodes", json::array({{{"id", "in"}, {"type", "source"}, {"label", "Webhook"}},
                                          {{"id", "llm"},
                                           {"type", "agent"},
                                           {"label", "Summarise"},
                                           {"engine", "llm"}}})}})
            .json();
    auto s = create({{"name", "Tick"},
                     {"pipelineId", p["id"]},
                     {"topic", "ticks"},
                     {"kind", "INTERVAL"},
                     {"expression", "every 1 minutes"},
                     {"timezone", "Europe/Berlin"},
                     {"payload", "{\"n\":1}"}});
    EXPECT_EQ(advance(59'000)["fired"], 0);
    EXPECT_TRUE(events("ticks").empty()) << "the topic does not exist before the first run";
    EXPECT_EQ(advance(1'000)["fired"], 1);
    auto evs = events("ticks");
    // The newest event comes first. evs[0] is the run, carrying the payload and keyed by the
    // schedule id, and evs[1] is the marker written when the topic was created.
    ASSERT_EQ(evs.size(), 2u) << "the creation marker and the run";
    EXPECT_EQ(evs[0]["value"], "{\"n\":1}");
    EXPECT_EQ(evs[0]["key"], s["id"]);

    // Both counts are 2 because the marker and the run both fall within the last 24 hours of the
    // test clock.
    auto stats = admin.get("/api/orvex/events").json()["topics"];
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0]["topic"], "ticks");
    EXPECT_EQ(stats[0]["eventCount"], 2);
    EXPECT_EQ(stats[0]["eventCount24h"], 2);

    // The single run produced one trajectory, linked to the run's event id. Its two hops mirror
    // the two pipeline nodes, and the second carries the agent's label and engine. replayMode is
    // null because this is the original run.
    auto list =
        admin.get("/api/orvex/pipeline-trajectories/" + p["id"].get<std::string>() + "?limit=200")
            .json();
    ASSERT_EQ(list["trajectories"].size(), 1u);
    const auto tid = list["trajectories"][0]["trajectoryId"].get<std::string>();
    EXPECT_EQ(list["trajectories"][0]["eventId"], evs[0]["id"]);
    auto t = admin.get("/api/orvex/trajectories/" + tid).json();
    ASSERT_EQ(t["hops"].size(), 2u);
    EXPECT_EQ(t["hops"][1]["label"], "Summarise");
    EXPECT_EQ(t["hops"][1]["engine"], "llm");
    EXPECT_TRUE(t["replayMode"].is_null());

    // A mocked replay creates a separate trajectory marked with its mode. The unknown mode "fast"
    // is refused with 400.
    auto replay = admin.post("/api/orvex/trajectories/" + tid + "/replay", {{"mode", "mocked"}});
    ASSERT_EQ(replay.status, 200) << replay.body;
    auto r = admin
                 .get("/api/orvex/trajectories/" +
                      replay.json()["replayTrajectoryId"].get<std::string>())
                 .json();
    EXPECT_EQ(r["replayMode"], "mocked");
    EXPECT_EQ(admin.post("/api/orvex/trajectories/" + tid + "/replay", {{"mode", "fast"}}).status,
              400);
}

// Trace: the first run fires at 60 s. Ten paused minutes fire nothing, leaving the marker plus one
// run. Resume at time T sets the next run to T + 60 s, so 30 s fires 0 and another 30 s fires 1.
TEST_F(SchedulesApi, PauseStopsFiringAndResumeRestarts) {
    auto s = create({{"name", "Tick"},
                     {"topic", "ticks"},
                     {"kind", "INTERVAL"},
                     {"expression", "every 1 minutes"},
                     {"timezone", "UTC"},
                     {"payload", nullptr}});
    const auto id = s["id"].get<std::string>();
    EXPECT_EQ(advance(60'000)["fired"], 1);
    ASSERT_EQ(admin.post("/api/orvex/schedules/" + id + "/pause", json::object()).status, 200);
    EXPECT_EQ(advance(10 * 60'000)["fired"], 0);
    EXPECT_EQ(events("ticks").size(), 2u);
    ASSERT_EQ(admin.post("/api/orvex/schedules/" + id + "/resume", json::object()).status, 200);
    EXPECT_EQ(advance(30'000)["fired"], 0) << "resume counts the interval from now";
    EXPECT_EQ(advance(30'000)["fired"], 1);
    auto evs = events("ticks");
    ASSERT_EQ(evs.size(), 3u);
    // Without a payload the event records the run.
    auto value = json::parse(evs[0]["value"].get<std::string>());
    EXPECT_EQ(value["scheduleId"], id);
}

// The fixture's server was already started with the variable set. Only the new plain server sees
// it unset, and it answers 404 for the clock endpoint.
TEST_F(SchedulesApi, TestClockIsOffUnlessAsked) {
    ::unsetenv("ORVEX_NATIVE_TEST_CLOCK");
    ServerProcess plain;
    Client c{plain.port(), admin_token(plain.port())};
    EXPECT_EQ(c.post("/api/orvex/test/clock", {{"advanceMs", 1000}}).status, 404);
}

// Creating an existing topic reports created false instead of failing. Keys are trimmed. The page
// holds the creation marker and the event. With truncate=200 the 300-character value is cut to
// 200, flagged as truncated and reported with its full size. The message endpoint returns it
// whole. A topic name containing a space is refused.
TEST_F(SchedulesApi, TopicsCreatePublishReadDelete) {
    auto created = admin.post("/api/orvex/events/payments", json::object());
    EXPECT_EQ(created.status, 201) << created.body;
    EXPECT_EQ(created.json()["created"], true);
    EXPECT_EQ(admin.post("/api/orvex/events/payments", json::object()).json()["created"], false);
    auto ev =
        admin.post("/api/orvex/events",
                   {{"topic", "payments"}, {"key", "  k1 "}, {"value", std::string(300, 'x')}});
    ASSERT_EQ(ev.status, 201) << ev.body;
    EXPECT_EQ(ev.json()["key"], "k1");
    auto page = admin.get("/api/orvex/events/payments?limit=20&truncate=200").json()["events"];
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0]["valueTruncated"], true);
    EXPECT_EQ(page[0]["valueSize"], 300);
    EXPECT_EQ(page[0]["value"].get<std::string>().size(), 200u);
    auto whole =
        admin.get("/api/orvex/events/payments/messages/" + page[0]["id"].get<std::string>());
    EXPECT_EQ(whole.json()["value"].get<std::string>().size(), 300u);
    EXPECT_EQ(admin.post("/api/orvex/events", {{"topic", "bad topic"}, {"value", "x"}}).status,
              400);
    EXPECT_EQ(admin.del("/api/orvex/events/payments").status, 204);
    EXPECT_EQ(admin.get("/api/orvex/events/payments").status, 404);
}

} // namespace
} // namespace orvex::test
