#pragma once
// Steps the running-agent suites share: create and start agents, publish, read a topic back, and
// wait for an expected state (polled with a generous deadline, never timed).
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/session_helpers.h"

namespace orvex::test {

// True as soon as `done` holds; false when it still does not after the deadline.
inline bool eventually(const std::function<bool()>& done,
                       std::chrono::seconds deadline = std::chrono::seconds(30)) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    return done();
}

struct AgentApi {
    Client admin;

    std::string create(const nlohmann::json& body) {
        auto res = admin.post("/api/orvex/agents", body);
        EXPECT_EQ(res.status, 201) << res.body;
        return res.json().value("id", "");
    }
    nlohmann::json start(const std::string& id) {
        auto res = admin.post("/api/orvex/agents/" + id + "/start", nlohmann::json::object());
        EXPECT_EQ(res.status, 200) << res.body;
        return res.json();
    }
    nlohmann::json stop(const std::string& id) {
        auto res = admin.post("/api/orvex/agents/" + id + "/stop", nlohmann::json::object());
        EXPECT_EQ(res.status, 200) << res.body;
        return res.json();
    }
    nlohmann::json agent(const std::string& id) {
        return admin.get("/api/orvex/agents/" + id).json();
    }
    // Publishes as the console does: the value is text (JSON values as their text).
    void publish(const std::string& topic, const nlohmann::json& value,
                 const std::string& key = {}) {
        nlohmann::json body = {
            {"topic", topic},
            {"value", value.is_string() ? value.get<std::string>() : value.dump(2)}};
        if (!key.empty()) body["key"] = key;
        auto res = admin.post("/api/orvex/events", body);
        ASSERT_EQ(res.status, 201) << res.body;
    }
    // The topic's events oldest first, without the topic's creation marker; none when absent.
    std::vector<nlohmann::json> events(const std::string& topic) {
        auto res = admin.get("/api/orvex/events/" + topic + "?limit=500");
        std::vector<nlohmann::json> out;
        if (res.status != 200) return out;
        const auto doc = res.json();
        for (const auto& e : doc["events"]) {
            auto v = nlohmann::json::parse(e.value("value", ""), nullptr, false);
            if (v.is_object() && v.value("system", false)) continue;
            out.insert(out.begin(), e);
        }
        return out;
    }
    // Just the values, parsed when they are JSON.
    std::vector<nlohmann::json> values(const std::string& topic) {
        std::vector<nlohmann::json> out;
        for (const auto& e : events(topic)) {
            auto v = nlohmann::json::parse(e.value("value", ""), nullptr, false);
            out.push_back(v.is_discarded() ? nlohmann::json(e.value("value", "")) : v);
        }
        return out;
    }
    bool status_is(const std::string& id, const std::string& status) {
        return agent(id).value("status", "") == status;
    }
};

} // namespace orvex::test
