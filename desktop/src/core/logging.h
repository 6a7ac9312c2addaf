// The process-wide logger: records go to standard error (and, once enabled, a rotated file),
// each under a target, filtered by ORVEX_LOG (default "info"), coloured per ORVEX_LOG_STYLE.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <spdlog/logger.h>

namespace orvex::log {

inline constexpr std::string_view shell = "kestravane_orvex_desktop_lib";
inline constexpr std::string_view update_guard = "kestravane_orvex_desktop_lib::update_guard";
inline constexpr std::string_view platform = "orvex_platform";

inline constexpr const char* filter_variable = "ORVEX_LOG";
inline constexpr const char* style_variable = "ORVEX_LOG_STYLE";

// "warn", "kestravane_orvex_desktop_lib=debug", "info,orvex_platform=off": a default level
// and levels for targets (a target matches itself and the targets below it, "a" covers "a::b").
class Filter {
public:
    static std::optional<Filter> parse(std::string_view text);
    spdlog::level::level_enum level_for(std::string_view target) const;

private:
    spdlog::level::level_enum default_level_ = spdlog::level::info;
    std::vector<std::pair<std::string, spdlog::level::level_enum>> targets_;
};

enum class ColorStyle { automatic, always, never };
ColorStyle parse_style(std::string_view text);

// Installs the logger from the environment. Safe to call more than once (later calls are no-ops).
void init();

// Adds a sink to every target, present and future (a log file, a test's capture).
void add_sink(spdlog::sink_ptr sink);

// Adds a size-rotated log file in `dir` to every target, present and future.
void add_file(const std::filesystem::path& dir, const std::string& file_name);

// The logger of one target; created on first use with the filter's level for it.
spdlog::logger& get(std::string_view target);

} // namespace orvex::log
