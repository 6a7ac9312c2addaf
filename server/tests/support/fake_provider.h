#pragma once
// An OpenAI-compatible provider that streams its answers as server-sent events. What it says
// depends on the last user message:
//   contains "pipeline" → a create_pipeline tool call (arguments split over two pieces);
//   contains "hold"     → "Partial " and "answer", then the stream stays open (for stop);
//   anything else       → "Echo: " and the message.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/fake_http.h"

namespace orvex::test {

inline std::string sse(const nlohmann::json& delta) {
    return "data: " + nlohmann::json{{"choices", {{{"index", 0}, {"delta", delta}}}}}.dump() +
           "\n\n";
}

class FakeChatProvider {
public:
    FakeHttp http{[](const FakeRequest& r) {
        if (r.method != "POST") return FakeAnswer{200, R"({"models":[]})"};
        const auto body = nlohmann::json::parse(r.body, nullptr, false);
        const auto user = body["messages"].back().value("content", "");
        FakeAnswer a;
        if (user.find("pipeline") != std::string::npos) {
            const std::string args = R"({"name": "Lead flow", "agents": [{"name": "Scorer", )"
                                     R"("engine": "llm"}, {"name": "Router"}]})";
            auto call = [&](const nlohmann::json& fn, bool first) {
                nlohmann::json c{{"index", 0}, {"function", fn}};
                if (first) c["id"] = "call-1";
                return sse({{"tool_calls", {c}}});
            };
            a.chunks = {
                call({{"name", "create_pipeline"}, {"arguments", args.substr(0, 20)}}, true),
                call({{"arguments", args.substr(20)}}, false), "data: [DONE]\n\n"};
        } else if (user.find("hold") != std::string::npos) {
            a.chunks = {sse({{"role", "assistant"}}), sse({{"content", "Partial "}}),
                        sse({{"content", "answer"}})};
            a.hold_open = true;
        } else {
            a.chunks = {sse({{"content", "Echo: "}}), sse({{"content", user}}), "data: [DONE]\n\n"};
        }
        return a;
    }};

    // The chat requests received, parsed.
    std::vector<nlohmann::json> chats() const {
        std::vector<nlohmann::json> out;
        for (const auto& r : http.requests())
            if (r.method == "POST") out.push_back(nlohmann::json::parse(r.body, nullptr, false));
        return out;
    }
};

} // namespace orvex::test
