/*
 * Tests plan_launch, which decides how to start the server from the files present under the
 * resource directory's binaries folder. A native binary is used first, and the plugin host is
 * added only when both its JAR and JRE exist. Otherwise a bundled JVM runs the JAR, or an error
 * names what is missing. present stands in for the filesystem with a fixed set of exact path
 * strings.
 */
#include "core/launch_plan.h"

#include <set>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using orvex::sidecar::plan_launch;
using Args = std::vector<std::string>;

namespace {

// A fake existence check that matches whole path strings exactly, with no normalisation.
orvex::sidecar::PathExists present(std::set<std::string> files) {
    return [files = std::move(files)](const fs::path& p) { return files.contains(p.string()); };
}

const fs::path res = "/opt/orvex";
const fs::path data = "/home/u/.local/share/com.kestravane.orvex.desktop";
const std::string bin = "/opt/orvex/binaries/";

} // namespace

// When both the native binary and the JAR are present, the native binary wins. It runs with the
// data directory as its working directory and gets exactly six arguments.
TEST(LaunchPlan, NativeServerGetsSixArguments) {
    auto plan = plan_launch(
        res, data, 9090, present({bin + "kestravane-orvex-native", bin + "kestravane-orvex.jar"}));
    ASSERT_TRUE(plan) << plan.error();
    EXPECT_EQ(plan->program, fs::path(bin + "kestravane-orvex-native"));
    EXPECT_EQ(plan->args,
              (Args{"--headless", "--no-plugins", "--port", "9090", "--data-dir", data.string()}));
    EXPECT_EQ(plan->working_dir, data);
    EXPECT_EQ(plan->plugins_dir, data / "plugins");
    EXPECT_EQ(plan->log_record, "spawn_sidecar(native, no plugin-host bundled): bin=\"" + bin +
                                    "kestravane-orvex-native\" port=9090");
}

TEST(LaunchPlan, PluginHostAddsSixMoreArgumentsOnlyWhenBothFilesExist) {
    const std::string jar = bin + "plugin-host/kestravane-orvex-plugin-host.jar";
    const std::string java = bin + "plugin-host/runtime/bin/java";
    auto plan = plan_launch(res, data, 4321, present({bin + "kestravane-orvex-native", jar, java}));
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->args, (Args{"--headless", "--no-plugins", "--port", "4321", "--data-dir",
                                data.string(), "--plugin-host-jre", java, "--plugin-host-jar", jar,
                                "--plugins-dir", (data / "plugins").string()}));
    EXPECT_EQ(plan->log_record, "spawn_sidecar(native+plugin-host): bin=\"" + bin +
                                    "kestravane-orvex-native\" jre=\"" + java + "\" jar=\"" + jar +
                                    "\"");

    // With only one of the plugin host's two files, the plan falls back to the plain six-argument
    // native launch.
    for (const auto& only : {jar, java}) {
        auto partial =
            plan_launch(res, data, 4321, present({bin + "kestravane-orvex-native", only}));
        ASSERT_TRUE(partial);
        EXPECT_EQ(partial->args.size(), 6u) << only;
        EXPECT_TRUE(
            partial->log_record.starts_with("spawn_sidecar(native, no plugin-host bundled)"));
    }
}

TEST(LaunchPlan, JavaModeBuildsTheClassPath) {
    const std::string jar = bin + "kestravane-orvex.jar";
    const std::string java = bin + "runtime/bin/java";
    const Args tail = {"com.kestravane.orvex.OrvexLauncher",
                       "--headless",
                       "--port",
                       "9090",
                       "--data-dir",
                       data.string()};

    auto without_lib = plan_launch(res, data, 9090, present({jar, java}));
    ASSERT_TRUE(without_lib);
    EXPECT_EQ(without_lib->program, fs::path(java));
    Args expected = {"-cp", jar};
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(without_lib->args, expected);
    EXPECT_EQ(without_lib->log_record, "spawn_sidecar(jvm): java=\"" + java + "\" classpath=" +
                                           jar + " port=9090 data_dir=\"" + data.string() + "\"");

    auto with_lib = plan_launch(res, data, 9090, present({jar, java, bin + "lib"}));
    ASSERT_TRUE(with_lib);
    EXPECT_EQ(with_lib->args.size(), 8u);
    EXPECT_EQ(with_lib->args[1], jar + ":" + bin + "lib/*");
}

// With neither file, the error names both paths. A JAR with no bundled java names the missing JRE
// path.
TEST(LaunchPlan, MissingFilesGiveTheLaunchErrors) {
    auto none = plan_launch(res, data, 9090, present({}));
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(), "neither native binary \"" + bin +
                                "kestravane-orvex-native\" nor JAR \"" + bin +
                                "kestravane-orvex.jar\" found");
    auto no_jre = plan_launch(res, data, 9090, present({bin + "kestravane-orvex.jar"}));
    ASSERT_FALSE(no_jre);
    EXPECT_EQ(no_jre.error(), "bundled JRE not found at \"" + bin + "runtime/bin/java\"");
}

// The 0xFF byte is not valid UTF-8. In the string argument it becomes U+FFFD (EF BF BD), while the
// working directory keeps the raw path.
TEST(LaunchPlan, DataDirThatIsNotUtf8IsReplacedInArgumentsButNotInTheWorkingDir) {
    const fs::path odd = "/home/u/d\xff"
                         "ata";
    auto plan = plan_launch(res, odd, 9090, present({bin + "kestravane-orvex-native"}));
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->args[5], "/home/u/d\xEF\xBF\xBD"
                             "ata");
    EXPECT_EQ(plan->working_dir, odd);
}
