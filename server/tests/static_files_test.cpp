/*
 * Tests three static-file helpers with fixed inputs: URL path normalisation with escapes refused,
 * MIME lookup by extension, and the choice of the console directory.
 */
#include "http/static_files.h"

#include <gtest/gtest.h>

namespace orvex::http {
namespace {

TEST(StaticFiles, SafeRelativeRefusesEscapes) {
    EXPECT_EQ(safe_relative("/assets/a.js").value(), "assets/a.js");
    EXPECT_EQ(safe_relative("//assets//a.js").value(), "assets/a.js");
    EXPECT_EQ(safe_relative("/").value(), "");
    EXPECT_EQ(safe_relative("/./index.html").value(), "index.html");
    // The last string is built with an explicit length of 4 so that its embedded NUL survives.
    // Backslashes, NULs and ".." that climbs above the root are all refused.
    for (const std::string& bad : std::vector<std::string>{"/../etc/passwd", "/assets/../../x",
                                                           "/a\\b", std::string("/a\0b", 4)}) {
        EXPECT_FALSE(safe_relative(bad)) << bad;
    }
}

TEST(StaticFiles, MimeTypes) {
    EXPECT_EQ(mime_type("a.js"), "text/javascript; charset=utf-8");
    EXPECT_EQ(mime_type("a.svg"), "image/svg+xml");
    EXPECT_EQ(mime_type("a.unknown"), "application/octet-stream");
}

// An explicit directory wins, even if it does not exist. Otherwise the "console" folder under the
// given base is used when present, and failing that the source tree's "dist".
TEST(StaticFiles, ConsoleDirChoice) {
    auto tmp = std::filesystem::temp_directory_path() / "orvex-static-choice";
    std::filesystem::create_directories(tmp / "console");
    EXPECT_EQ(resolve_console_dir(std::filesystem::path("/x"), tmp), "/x");
    EXPECT_EQ(resolve_console_dir(std::nullopt, tmp), tmp / "console");
    EXPECT_EQ(resolve_console_dir(std::nullopt, tmp / "none"),
              std::filesystem::path(ORVEX_SERVER_SOURCE_DIR) / "dist");
    std::filesystem::remove_all(tmp);
}

} // namespace
} // namespace orvex::http
