// Starting the local server: the launch plan carried out through the child-process facility.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "runtime/child_process.h"

namespace orvex::sidecar {

struct LaunchEnv {
    std::function<std::expected<std::filesystem::path, std::string>()> resource_dir;
    std::function<std::filesystem::path()> data_dir;
    platform::OutputSink output; // where the server's standard output and error go
};

std::expected<std::shared_ptr<platform::Child>, std::string> spawn_sidecar(const LaunchEnv& env,
                                                                           std::uint16_t port);

} // namespace orvex::sidecar
