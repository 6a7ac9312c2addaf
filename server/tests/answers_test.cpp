/*
 * Tests the HTTP answer helpers. `read_json_object` turns a request body into a JSON object,
 * taking an empty body as well and refusing JSON nested deeper than 64 levels. `storage_failure`
 * and `fault_response` build error responses, and each refusal is a `Response` whose JSON body
 * carries one `error` text, which `body_of` reads back.
 */
#include "http/answers.h"

#include <gtest/gtest.h>

namespace orvex::http {
namespace {

// `parse` throws on a body that is not JSON, which fails the test.
nlohmann::json body_of(const Response& r) {
    return nlohmann::json::parse(r.body);
}

// A body that is empty or only whitespace is read as an object. The object counts as one level:
// `{"a":` with 63 brackets makes 64 levels and is taken, while 64 brackets makes 65 and is
// refused.
TEST(Answers, ReadJsonObjectTakesObjectsAndEmptyBodiesAndRefusesTheRest) {
    struct Case {
        std::string body;
        int status; // 0: read
        std::string error;
    };
    const Case cases[] = {
        {R"({"a": 1})", 0, ""},
        {"", 0, ""},
        {" \r\n\t", 0, ""},
        {"{", 400, "Request body is not valid JSON"},
        {"[1, 2]", 400, "Request body must be a JSON object"},
        {"\"text\"", 400, "Request body must be a JSON object"},
        // 64 levels are taken; one more, or a flood of brackets, is refused before it is built.
        {std::string(63, '[').insert(0, "{\"a\":") + std::string(63, ']') + "}", 0, ""},
        {std::string(64, '[').insert(0, "{\"a\":") + std::string(64, ']') + "}", 400,
         "JSON nests deeper than 64 levels"},
        {"{\"a\":" + std::string(200000, '['), 400, "JSON nests deeper than 64 levels"},
        {[] {
             // 20 000 unclosed object openings. Like the bracket flood above, it gets the depth
             // message rather than the invalid-JSON one, even though neither text ever closes.
             std::string deep;
             for (int i = 0; i < 20000; ++i)
                 deep += "{\"a\":";
             return deep;
         }(),
         400, "JSON nests deeper than 64 levels"},
    };
    for (const auto& c : cases) {
        Request req;
        req.body = c.body;
        auto got = read_json_object(req);
        if (c.status == 0) {
            ASSERT_TRUE(got.has_value()) << c.body;
            EXPECT_TRUE(got->is_object()) << c.body;
            continue;
        }
        ASSERT_FALSE(got.has_value()) << c.body;
        EXPECT_EQ(got.error().status, c.status) << c.body;
        // Only the first 80 characters are shown on failure, so the huge bodies do not flood the
        // log.
        EXPECT_EQ(body_of(got.error())["error"], c.error) << c.body.substr(0, 80);
    }
}

TEST(Answers, StorageFailureAnswersItsTextAndKeepsTheCauseOut) {
    // The second argument is the cause. The body holds only the first text, and the status is 500.
    auto r = storage_failure("Could not read agents", "database is locked at /data/orvex.db");
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(body_of(r), nlohmann::json({{"error", "Could not read agents"}}));
}

// 401 is only for sign-in problems; each refusal kind keeps its own status.
TEST(Answers, EachFaultKindHasItsStatus) {
    struct Case {
        Fault::Kind kind;
        int status;
    };
    const Case cases[] = {{Fault::Kind::invalid, 400},       {Fault::Kind::unauthorized, 401},
                          {Fault::Kind::not_found, 404},     {Fault::Kind::conflict, 409},
                          {Fault::Kind::unprocessable, 422}, {Fault::Kind::upstream, 502},
                          {Fault::Kind::failed, 500}};
    // Each kind maps to its own status, and the given text passes into `error` unchanged.
    for (const auto& c : cases) {
        auto r = fault_response({c.kind, "why"});
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(body_of(r)["error"], "why");
    }
}

// With a second argument, `failed` answers that text in place of its own, while other kinds keep
// their given message.
TEST(Answers, AFailedFaultAnswersTheGivenTextInsteadOfTheStoreMessage) {
    auto r =
        fault_response({Fault::Kind::failed, "disk I/O error"}, "Could not deploy the pipeline");
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(body_of(r)["error"], "Could not deploy the pipeline");
    auto refused =
        fault_response({Fault::Kind::conflict, "The pipeline is deploying"}, "Could not deploy");
    EXPECT_EQ(body_of(refused)["error"], "The pipeline is deploying")
        << "only failures are reworded";
}

} // namespace
} // namespace orvex::http
