// Which server program to start, with which arguments: decided from the files that exist.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace orvex::sidecar {

struct LaunchPlan {
    std::filesystem::path program;
    std::vector<std::string> args;
    std::filesystem::path working_dir; // the data directory
    std::filesystem::path plugins_dir; // set in native mode: created before the start
    std::string log_record;            // the info record that announces the launch
};

using PathExists = std::function<bool(const std::filesystem::path&)>;

// Follows links; the kind of file and its permissions play no part.
bool path_exists(const std::filesystem::path& p);

std::expected<LaunchPlan, std::string> plan_launch(const std::filesystem::path& resource_dir,
                                                   const std::filesystem::path& data_dir,
                                                   std::uint16_t port,
                                                   const PathExists& exists = path_exists);

} // namespace orvex::sidecar
