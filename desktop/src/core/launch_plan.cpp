#include "core/launch_plan.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include "core/text.h"

namespace orvex::sidecar {
namespace fs = std::filesystem;

// Any stat failure, such as a dangling link or a path that cannot be searched, counts as absent.
bool path_exists(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0;
}

namespace {

LaunchPlan native_plan(const fs::path& binaries, const fs::path& native, const fs::path& data_dir,
                       std::uint16_t port, const PathExists& exists) {
    LaunchPlan plan;
    plan.program = native;
    plan.working_dir = data_dir;
    // Set in native mode even without the plugin host, though only passed as an argument when the
    // host is present.
    plan.plugins_dir = data_dir / "plugins";
    plan.args = {"--headless",         "--no-plugins", "--port",
                 std::to_string(port), "--data-dir",   path_text(data_dir)};
    const fs::path host_dir = binaries / "plugin-host";
    const fs::path host_jar = host_dir / "kestravane-orvex-plugin-host.jar";
    const fs::path host_java = host_dir / "runtime" / "bin" / "java";
    // Both files are needed; with either missing, the plan keeps --no-plugins and no host
    // arguments.
    if (exists(host_jar) && exists(host_java)) {
        plan.log_record = fmt::format("spawn_sidecar(native+plugin-host): bin={} jre={} jar={}",
                                      quoted(native), quoted(host_java), quoted(host_jar));
        plan.args.insert(plan.args.end(),
                         {"--plugin-host-jre", path_text(host_java), "--plugin-host-jar",
                          path_text(host_jar), "--plugins-dir", path_text(plan.plugins_dir)});
    } else {
        plan.log_record = fmt::format(
            "spawn_sidecar(native, no plugin-host bundled): bin={} port={}", quoted(native), port);
    }
    return plan;
}

} // namespace

std::expected<LaunchPlan, std::string> plan_launch(const fs::path& resource_dir,
                                                   const fs::path& data_dir, std::uint16_t port,
                                                   const PathExists& exists) {
    const fs::path binaries = resource_dir / "binaries";
    const fs::path native = binaries / "kestravane-orvex-native";
    // The native binary wins: the JAR and JRE are not looked at when it exists.
    if (exists(native)) return native_plan(binaries, native, data_dir, port, exists);

    const fs::path jar = binaries / "kestravane-orvex.jar";
    const fs::path java = binaries / "runtime" / "bin" / "java";
    if (!exists(jar))
        return std::unexpected(
            fmt::format("neither native binary {} nor JAR {} found", quoted(native), quoted(jar)));
    if (!exists(java))
        return std::unexpected(fmt::format("bundled JRE not found at {}", quoted(java)));

    const fs::path lib = binaries / "lib";
    const std::string classpath =
        exists(lib) ? path_text(jar) + ":" + path_text(lib / "*") : path_text(jar);
    // plugins_dir stays empty in JVM mode.
    LaunchPlan plan;
    plan.program = java;
    plan.working_dir = data_dir;
    plan.args = {"-cp",        classpath,          "com.kestravane.orvex.OrvexLauncher",
                 "--headless", "--port",           std::to_string(port),
                 "--data-dir", path_text(data_dir)};
    // Names the mode, "jvm", so the launch record shows which branch was taken.
    plan.log_record = fmt::format("spawn_sidecar(jvm): java={} classpath={} port={} data_dir={}",
                                  quoted(java), classpath, port, quoted(data_dir));
    return plan;
}

} // namespace orvex::sidecar
