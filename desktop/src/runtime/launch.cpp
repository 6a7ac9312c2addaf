/*
 * Starts the local server. It resolves the resource and data directories and creates the data
 * directory and any plugin directory the plan names. It takes program, arguments and working
 * directory from plan_launch, logs the plan's record, and spawns the child with its output going
 * to env.output.
 */
#include "runtime/launch.h"

#include "core/launch_plan.h"
#include "core/logging.h"

namespace orvex::sidecar {

std::expected<std::shared_ptr<platform::Child>, std::string> spawn_sidecar(const LaunchEnv& env,
                                                                           std::uint16_t port) {
    auto resources = env.resource_dir();
    if (!resources) return std::unexpected("resource_dir() failed: " + resources.error());
    const std::filesystem::path data_dir = env.data_dir();
    std::error_code ignored;
    std::filesystem::create_directories(data_dir, ignored);

    auto plan = plan_launch(*resources, data_dir, port);
    if (!plan) return std::unexpected(plan.error());
    if (!plan->plugins_dir.empty()) std::filesystem::create_directories(plan->plugins_dir, ignored);
    log::get(log::shell).info("{}", plan->log_record);
    return platform::spawn_child({plan->program, plan->args, plan->working_dir}, env.output);
}

} // namespace orvex::sidecar
