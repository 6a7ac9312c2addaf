#pragma once
// The command line the desktop shell launches us with, plus --console-dir of our own.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orvex::cli {

struct Options {
    bool headless = false;
    bool no_plugins = false;
    std::uint16_t port = 0; // 0: pick a free port and print it (tests)
    std::filesystem::path data_dir;
    std::optional<std::filesystem::path> plugin_host_jre;
    std::optional<std::filesystem::path> plugin_host_jar;
    std::optional<std::filesystem::path> plugins_dir;
    std::optional<std::filesystem::path> console_dir;
    std::size_t max_connections = 512;       // open at once; more wait to be accepted
    std::int64_t access_token_seconds = 900; // tests shorten it to watch tokens renew
    bool show_help = false;
    bool show_version = false;
};

// args excludes argv[0]. Errors are complete sentences for standard error.
std::expected<Options, std::string> parse(const std::vector<std::string>& args);

std::string usage();

} // namespace orvex::cli
