// What a chat turn sends to the model and what uploads keep: rule descriptions, attachment
// prompts, multipart reading, display names, HTML text and the per-user rate limit.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "chat/rate_limit.h"
#include "chat/turn_runner.h"
#include "uploads/extract.h"
#include "uploads/multipart.h"

namespace orvex {
namespace {

using nlohmann::json;

// Substring test behind every assertion in this file; an empty part always counts as present.
bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Each case runs one message through describe_rules against the same two-rule config and checks
// the phrases that must and must not appear. Because stopOnFirstMatch is false, both rules are
// tried for every message. An amount of 250 meets "amount > 100", but 5 does not, so that case
// expects the no-match wording.
TEST(ChatRules, RuleAgentsDescribeWhatTheirRulesWouldDo) {
    const json config = json::parse(R"({"rules": [
        {"label": "big", "condition": "amount > 100", "target": "alerts"},
        {"label": "typed", "condition": "message contains \"refund\"", "actions": [
            {"type": "set_state", "key": "refunds", "operation": "increment", "value": 1}]}
    ], "stopOnFirstMatch": false})");
    // present lists the substrings the description must contain, and absent lists those it must
    // not; absent "rule \"" checks that no rule is named when nothing matches.
    struct Case {
        const char* message;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        // JSON messages are the event itself.
        {R"({"amount": 250})", {"rule \"big\"", "\"alerts\""}, {"refunds"}},
        // Plain text is {"message": text}.
        {"please refund me", {"rule \"typed\"", "increment", "\"refunds\""}, {"alerts"}},
        {"hello", {"No rule matches"}, {"rule \""}},
        {R"({"amount": 5})", {"No rule matches"}, {"rule \""}},
    };
    for (const auto& c : cases) {
        const auto text = chat::describe_rules(config, c.message);
        for (const auto& p : c.present)
            EXPECT_TRUE(has(text, p)) << c.message << " → " << text;
        for (const auto& a : c.absent)
            EXPECT_FALSE(has(text, a)) << c.message << " → " << text;
    }
}

// A condition cut off right after its operator must be reported as unreadable, not silently
// treated as a rule that never matches.
TEST(ChatRules, UnreadableRulesAreSaidSo) {
    const auto text =
        chat::describe_rules(json::parse(R"({"rules": [{"condition": "amount >"}]})"), "x");
    EXPECT_TRUE(has(text, "cannot be read")) << text;
}

// One attachment carries extracted text and the other has none. The prompt must start with the
// user's message, include the first file's name and text, and name the second file with its source
// type and the unreadable notice. An empty attachment array must leave the message exactly as
// given.
TEST(ChatPrompt, AttachmentsAddTheirTextOrSayItIsUnknown) {
    const json files = json::parse(R"([
        {"filename": "notes.md", "sourceType": "md", "text": "Line from the notes"},
        {"filename": "scan.pdf", "sourceType": "pdf"}
    ])");
    const auto prompt = chat::prompt_text("Summarise", files);
    EXPECT_TRUE(prompt.starts_with("Summarise")) << prompt;
    EXPECT_TRUE(has(prompt, "notes.md")) << prompt;
    EXPECT_TRUE(has(prompt, "Line from the notes")) << prompt;
    EXPECT_TRUE(has(prompt, "\"scan.pdf\" (pdf): its text could not be read")) << prompt;
    EXPECT_EQ(chat::prompt_text("Only text", json::array()), "Only text");
}

// source_type_of is expected to ignore case in the extension ("a.PDF" gives "pdf") and to map
// "htm" to "html". It returns nullopt for an unknown extension and for a name with no extension.
TEST(UploadText, KindsNamesAndHtml) {
    struct Kind {
        const char* name;
        std::optional<std::string> kind;
    };
    const Kind kinds[] = {{"a.PDF", "pdf"},        {"b.docx", "docx"},      {"c.htm", "html"},
                          {"d.md", "md"},          {"e.txt", "txt"},        {"f.rtf", "rtf"},
                          {"g.exe", std::nullopt}, {"noext", std::nullopt}, {"h.doc", "doc"}};
    for (const auto& k : kinds)
        EXPECT_EQ(uploads::source_type_of(k.name), k.kind) << k.name;

    struct Name {
        std::string in;
        std::string out;
    };
    // Cases for display_name: directory parts before either kind of slash are dropped, control
    // characters are removed and leading dots are stripped. A name that ends up empty falls back
    // to "upload".
    const Name names[] = {{"../../etc/passwd.txt", "passwd.txt"},
                          {"C:\\Users\\me\\report.pdf", "report.pdf"},
                          {std::string("a\nb\x01.txt"), "ab.txt"},
                          {"...hidden.md", "hidden.md"},
                          {"", "upload"},
                          {"dir/", "upload"}};
    for (const auto& n : names)
        EXPECT_EQ(uploads::display_name(n.in), n.out) << n.in;
    // A 300-character name must be cut to exactly 200 characters.
    EXPECT_EQ(uploads::display_name(std::string(300, 'x')).size(), 200U);

    // Style and script contents disappear entirely, tags act as word breaks, entities are decoded
    // and outer whitespace is trimmed, giving "Title A & B <3".
    EXPECT_EQ(uploads::strip_html("<html><head><style>p{color:red}</style><script>alert(1)"
                                  "</script></head><body><h1>Title</h1><p>A &amp; B &lt;3</p>"
                                  "</body></html>"),
              "Title A & B <3");
    // extract_text strips tags only for the "html" kind. Text of kind "txt" keeps its angle
    // brackets, and "pdf" input here yields nullopt.
    EXPECT_EQ(uploads::extract_text("html", "<b>bold</b> text"), "bold text");
    EXPECT_EQ(uploads::extract_text("txt", "as <is>"), "as <is>");
    EXPECT_EQ(uploads::extract_text("pdf", "%PDF-1.7"), std::nullopt);
}

// A decoy "note" part comes before the real "file" part, so file_part must choose the part by
// field name. It must keep the filename with its space. The data must lose only the CRLF before
// the next boundary, while the CRLF inside the data stays.
TEST(UploadMultipart, FindsTheFileField) {
    const std::string body =
        "--XyZ\r\n"
        "Content-Disposition: form-data; name=\"note\"\r\n\r\n"
        "not the file\r\n"
        "--XyZ\r\n"
        "Content-Disposition: form-data; name=\"file\"; filename=\"a b.txt\"\r\n"
        "Content-Type: text/plain\r\n\r\n"
        "line one\r\nline two\r\n"
        "--XyZ--\r\n";
    auto part = uploads::file_part("multipart/form-data; boundary=XyZ", body, "file");
    ASSERT_TRUE(part) << part.error();
    EXPECT_EQ(part->filename, "a b.txt");
    EXPECT_EQ(part->data, "line one\r\nline two");

    // A quoted boundary parameter must give the same boundary and therefore the same data.
    auto quoted = uploads::file_part("multipart/form-data; boundary=\"XyZ\"", body, "file");
    ASSERT_TRUE(quoted);
    EXPECT_EQ(quoted->data, part->data);

    struct Bad {
        const char* content_type;
        std::string body;
    };
    // Each of these must fail: a non-multipart type, a missing boundary parameter, a boundary that
    // never occurs in the body, a file field with no filename, and a file part whose closing
    // boundary never arrives.
    const Bad bad[] = {
        {"application/json", body},
        {"multipart/form-data", body},
        {"multipart/form-data; boundary=Other", body},
        {"multipart/form-data; boundary=XyZ",
         "--XyZ\r\nContent-Disposition: form-data; name=\"file\"\r\n\r\nno file name\r\n--XyZ--"},
        {"multipart/form-data; boundary=XyZ",
         "--XyZ\r\nContent-Disposition: form-data; name=\"file\"; filename=\"x.txt\"\r\n\r\n"
         "never closed"},
    };
    for (const auto& b : bad)
        EXPECT_FALSE(uploads::file_part(b.content_type, b.body, "file")) << b.content_type;
}

// The clock is a lambda reading now, in milliseconds, and each user may take 3 turns. Turns at 1
// 000 000, 1 010 000 and 1 020 000 fill ann's window. At 1 030 000 the oldest turn still has 30
// 000 ms to go, so the wait is 30 seconds. take returns nothing when the turn is allowed and a
// wait when it is refused.
TEST(ChatRateLimit, CountsPerUserInASlidingMinute) {
    std::int64_t now = 1'000'000;
    chat::RateLimit limit([&] { return now; }, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(limit.take("ann")) << i;
        now += 10'000;
    }
    // The first turn was at 1 000 000; it leaves the window at 1 060 000.
    auto wait = limit.take("ann");
    ASSERT_TRUE(wait);
    EXPECT_EQ(*wait, 30);
    EXPECT_FALSE(limit.take("bob")) << "another user has their own count";
    // At 1 060 000 the first turn leaves the window and this take uses the freed slot. The refused
    // take at 1 030 000 must not have counted, or this one would fail. The next take at the same
    // instant sees three turns again and is refused.
    now = 1'060'000;
    EXPECT_FALSE(limit.take("ann")) << "the oldest turn has left the window";
    EXPECT_TRUE(limit.take("ann"));
    // Only the first argument, the limit, is checked to appear in the message.
    EXPECT_TRUE(has(chat::rate_limit_message(20, 7), "20")) << "the limit is named";
}

} // namespace
} // namespace orvex
