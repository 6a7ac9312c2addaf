/*
 * Tests pure path helpers that take their inputs as values instead of reading the environment, so
 * each case fixes every input and the expected path. The data and log folders come from an
 * optional base directory, a home directory and a working directory; the resource folder comes
 * from the executable's own path.
 */
#include "core/paths.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(DataDir, FollowsTheXdgRulesAndFallsBack) {
    // Inputs are the base, the home and the working directory, in that order. An absolute,
    // non-empty base wins. A relative or empty base falls back to home plus .local/share, then to
    // the working directory, then to a bare relative folder.
    const struct {
        orvex::DataDirInputs in;
        fs::path expected;
    } cases[] = {
        {{"/xdg", "/home/u", "/work"}, "/xdg/com.kestravane.orvex.desktop"},
        {{"relative/xdg", "/home/u", "/work"}, "/home/u/.local/share/com.kestravane.orvex.desktop"},
        {{std::nullopt, "/home/u", "/work"}, "/home/u/.local/share/com.kestravane.orvex.desktop"},
        {{"", "/home/u", "/work"}, "/home/u/.local/share/com.kestravane.orvex.desktop"},
        {{std::nullopt, std::nullopt, "/work"}, "/work/orvex-data"},
        {{"relative", "", "/work"}, "/work/orvex-data"},
        {{std::nullopt, std::nullopt, std::nullopt}, "orvex-data"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(orvex::orvex_data_dir(c.in), c.expected);
}

TEST(DataDir, LogFolderIsTheOneTheErrorPageNames) {
    EXPECT_EQ(orvex::log_dir({std::nullopt, "/home/u", "/w"}),
              fs::path("/home/u/.local/share/Orvex Desktop/logs"));
    // The log folder has no working-directory fallback: without a home it is nullopt.
    EXPECT_EQ(orvex::log_dir({std::nullopt, std::nullopt, "/w"}), std::nullopt);
}

// Only an executable sitting directly in /usr/bin or /usr/local/bin maps to a lib folder. A
// subfolder of bin keeps its own folder.
TEST(ResourceDir, IsTheExecutablesFolderExceptUnderASystemPrefix) {
    EXPECT_EQ(orvex::resource_dir_for_exe("/opt/orvex/kestravane-orvex-desktop"),
              fs::path("/opt/orvex"));
    EXPECT_EQ(orvex::resource_dir_for_exe("/tmp/copy/kestravane-orvex-desktop"),
              fs::path("/tmp/copy"));
    EXPECT_EQ(orvex::resource_dir_for_exe("/usr/bin/kestravane-orvex-desktop"),
              fs::path("/usr/lib/kestravane-orvex-desktop"));
    EXPECT_EQ(orvex::resource_dir_for_exe("/usr/local/bin/kestravane-orvex-desktop"),
              fs::path("/usr/local/lib/kestravane-orvex-desktop"));
    EXPECT_EQ(orvex::resource_dir_for_exe("/usr/bin/sub/kestravane-orvex-desktop"),
              fs::path("/usr/bin/sub"));
}
