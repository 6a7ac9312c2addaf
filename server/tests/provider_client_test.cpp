// The model provider client against a fake provider started here: what goes on the wire, what
// is read back, and every way a provider can fail being an error rather than a made-up answer.
#include <chrono>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "llm/provider_client.h"
#include "support/fake_http.h"

namespace orvex::test {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Builds an endpoint with only a base URL, leaving the key and time-outs at their defaults.
llm::Endpoint at(std::string base) {
    llm::Endpoint ep;
    ep.base_url = std::move(base);
    return ep;
}

// The base URL ends in a slash, yet the expected request target has no doubled slash. Time-outs
// are kept short so a stalled fake fails the test quickly.
llm::Endpoint endpoint(const FakeHttp& fake, std::string key = {}) {
    auto ep = at(fake.base_url() + "/");
    ep.api_key = std::move(key);
    ep.timeout = 2s;
    ep.connect_timeout = 1s;
    return ep;
}

TEST(ProviderClient, ChatCompletionPostsTheRequestWithTheKeyAndReadsTheFirstChoice) {
    FakeHttp fake([](const FakeRequest&) {
        return FakeAnswer{
            200,
            json{{"choices", {{{"message", {{"role", "assistant"}, {"content", "fraud: no"}}}}}}}
                .dump()};
    });
    const json body{{"model", "small-model"},
                    {"messages", {{{"role", "user"}, {"content", "order 42"}}}},
                    {"temperature", 0.3}};
    auto answer = llm::chat_completion(endpoint(fake, "sk-test-123"), body);
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(*answer, "fraud: no");
    const auto seen = fake.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    // The chat request goes to /v1/chat/completions, carrying the key as a Bearer token and the
    // body unchanged.
    EXPECT_EQ(seen[0].target, "/v1/chat/completions");
    EXPECT_EQ(seen[0].headers.at("authorization"), "Bearer sk-test-123");
    EXPECT_EQ(json::parse(seen[0].body), body);
}

TEST(ProviderClient, NoKeyMeansNoAuthorizationHeader) {
    FakeHttp fake([](const FakeRequest&) { return FakeAnswer{200, R"({"models":[]})"}; });
    // With an empty key, no authorization header is sent at all.
    ASSERT_TRUE(llm::ollama_installed(endpoint(fake)));
    EXPECT_FALSE(fake.requests().at(0).headers.contains("authorization"));
}

TEST(ProviderClient, EveryProviderFailureIsAnErrorNamingItsCause) {
    struct Case {
        const char* name;
        FakeAnswer answer;
        const char* error_part;
    };
    // Each case is a fake answer and a part of the error text it must produce. No case may yield
    // an answer.
    const Case cases[] = {
        {"provider refusal keeps its message",
         {401, R"({"error":{"message":"Incorrect API key provided"}})"},
         "Incorrect API key provided"},
        {"plain error text", {500, R"({"error":"model not loaded"})"}, "model not loaded"},
        {"error without a body names the status", {503, ""}, "HTTP 503"},
        {"success without choices", {200, R"({"choices":[]})"}, "no message"},
        {"success that is not JSON", {200, "<html>proxy</html>"}, "no message"},
        {"content that is not text",
         {200, R"({"choices":[{"message":{"content":null}}]})"},
         "no message"},
        {"answer beyond the size bound",
         {200, std::string(llm::kMaxAnswerBytes + 10, 'x')},
         "larger than"},
        {"no answer within the time-out", {200, "", true}, "did not answer in time"},
    };
    for (const auto& c : cases) {
        FakeHttp fake([&](const FakeRequest&) { return c.answer; });
        auto ep = endpoint(fake);
        // Short only where the time-out is the case: an 8 MiB answer may take longer on a busy
        // machine, and must then fail for its size, not its time.
        ep.timeout = c.answer.hang ? 400ms : 30s;
        auto answer = llm::chat_completion(ep, {{"model", "m"}, {"messages", json::array()}});
        ASSERT_FALSE(answer) << c.name << " answered " << *answer;
        EXPECT_NE(answer.error().find(c.error_part), std::string::npos)
            << c.name << ": " << answer.error();
    }
}

TEST(ProviderClient, AnAddressWhereNothingListensIsNotReachable) {
    // Both probe and chat report the closed port as not reachable instead of failing some other
    // way.
    const auto ep = at("http://127.0.0.1:" + std::to_string(closed_port()));
    auto probed = llm::probe(ep);
    ASSERT_FALSE(probed);
    EXPECT_NE(probed.error().find("not reachable"), std::string::npos) << probed.error();
    auto chat = llm::chat_completion(ep, {{"model", "m"}});
    ASSERT_FALSE(chat);
    EXPECT_NE(chat.error().find("not reachable"), std::string::npos) << chat.error();
}

TEST(ProviderClient, OnlyHttpAddressesAreContacted) {
    // A file URL, an FTP URL, a host and port with no scheme, and an empty string are all refused
    // by probe.
    for (const char* base : {"file:///etc/passwd", "ftp://127.0.0.1/", "127.0.0.1:11434", ""}) {
        EXPECT_FALSE(llm::probe(at(base))) << base;
    }
}

TEST(ProviderClient, OllamaModelListKeepsNamesSizesAndParameterSizes) {
    // Only the model-list path is answered. Entries with a name are kept, with a missing size read
    // as 0 and a missing parameter size as an empty string. The entry without a name and the
    // string are dropped.
    FakeHttp fake([](const FakeRequest& r) {
        if (r.target != "/api/tags") return FakeAnswer{404, "{}"};
        return FakeAnswer{200, R"({"models":[
            {"name":"llama3.2:3b","size":2019393189,"details":{"parameter_size":"3.2B"}},
            {"name":"bare"},
            {"size":5},
            "not a model"]})"};
    });
    auto models = llm::ollama_installed(endpoint(fake));
    ASSERT_TRUE(models) << models.error();
    EXPECT_EQ(*models, json::parse(R"([
        {"name":"llama3.2:3b","parameter_size":"3.2B","size":2019393189},
        {"name":"bare","parameter_size":"","size":0}])"));
}

TEST(ProviderClient, OllamaAnswerWithoutAModelListIsAnError) {
    // A body that is an error object, a bare array or not JSON at all has no model list, so the
    // call fails.
    for (const char* body : {R"({"error":"nope"})", "[]", "not json"}) {
        FakeHttp fake([&](const FakeRequest&) { return FakeAnswer{200, body}; });
        EXPECT_FALSE(llm::ollama_installed(endpoint(fake))) << body;
    }
}

} // namespace
} // namespace orvex::test
