// Download requests are judged before any transfer: only https addresses, only names that stay
// inside the staging folder, only well-formed hashes.
#include <gtest/gtest.h>

#include "updates/downloader.h"
#include "updates/staging.h"

namespace orvex::updates {
namespace {

TEST(StagingNames, OnlyPlainNamesInsideTheFolder) {
    struct Case {
        std::string name;
        bool safe;
    };
    // The embedded NUL case needs the length-taking std::string constructor, since a plain literal
    // would end at the NUL; the 255 and 256 character cases pin the length limit at 255, and names
    // starting with ".part-" are refused as well.
    const Case cases[] = {
        {"orvex-2.8.0.AppImage", true},
        {"release notes.txt", true},
        {"", false},
        {".", false},
        {"..", false},
        {"../orvex.db", false},
        {"a/b", false},
        {"/etc/passwd", false},
        {"a\\b", false},
        {std::string("a\0b", 3), false},
        {"line\nbreak", false},
        {".part-123456", false},
        {std::string(256, 'a'), false},
        {std::string(255, 'a'), true},
    };
    // Streaming the name into the failure message shows which case broke, since the loop otherwise
    // reports only the line.
    for (const auto& c : cases)
        EXPECT_EQ(is_safe_file_name(c.name), c.safe) << c.name;
}

TEST(DownloadRequest, RefusesWhatCouldLeaveHttpsOrTheFolder) {
    struct Case {
        std::string url, name, sha;
        std::string error_part; // empty: accepted
    };
    const std::string hash(64, 'a');
    const Case cases[] = {
        {"https://example.test/a.bin", "a.bin", "", ""},
        {"HTTPS://example.test/a.bin", "a.bin", std::string(64, 'F'), ""},
        {"http://example.test/a.bin", "a.bin", "", "https://"},
        {"ftp://example.test/a.bin", "a.bin", "", "https://"},
        {"file:///etc/passwd", "a.bin", "", "https://"},
        {"https://", "a.bin", "", "https://"},
        {"https://user@/", "a.bin", "", "https://"},
        {"https://example.test/a b", "a.bin", "", "https://"},
        {"not a url", "a.bin", "", "https://"},
        {"", "a.bin", "", "required"},
        {"https://example.test/a.bin", "", "", "required"},
        {"https://example.test/a.bin", "../a.bin", "", "file name"},
        {"https://example.test/a.bin", "/tmp/a.bin", "", "file name"},
        {"https://example.test/a.bin", "a.bin", "abc", "SHA-256"},
        {"https://example.test/a.bin", "a.bin", std::string(63, 'a') + "g", "SHA-256"},
    };
    for (const auto& c : cases) {
        auto req = make_download_request(c.url, c.name, c.sha);
        if (c.error_part.empty()) {
            // ASSERT stops the test before req-> is used on a refused request.
            ASSERT_TRUE(req.has_value()) << c.url << " " << req.error();
            // A remainder of 0 allows both an empty hash and a full 64-digit one.
            EXPECT_EQ(req->expected_sha256.size() % 64, 0U);
            EXPECT_EQ(req->expected_sha256.find_first_of("ABCDEF"), std::string::npos)
                << "the hash is compared in lower case";
        } else {
            ASSERT_FALSE(req.has_value()) << c.url << " " << c.name;
            // Errors are matched by a fragment only, so the wording around it can change without
            // breaking the test.
            EXPECT_NE(req.error().find(c.error_part), std::string::npos) << req.error();
        }
    }
}

} // namespace
} // namespace orvex::updates
