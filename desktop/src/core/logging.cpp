/*
 * Keeps one process-wide Registry under a mutex: the filter, the shared sinks and one logger per
 * target. init reads ORVEX_LOG and ORVEX_LOG_STYLE once and installs a coloured stderr sink.
 * add_sink and add_file append a sink to the registry and to every logger already made. get
 * creates a logger on first use with all current sinks and the filter's level for its target. A
 * filter lists default levels and target=level directives separated by commas; the longest
 * matching target wins.
 */
#include "core/logging.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/ansicolor_sink.h>

#include "core/log_file.h"

namespace orvex::log {
namespace {

// Case-insensitive: "WARN", "warn" and "warning" all give warn.
std::optional<spdlog::level::level_enum> parse_level(std::string_view s) {
    static const std::map<std::string_view, spdlog::level::level_enum> names = {
        {"trace", spdlog::level::trace},  {"debug", spdlog::level::debug},
        {"info", spdlog::level::info},    {"warn", spdlog::level::warn},
        {"warning", spdlog::level::warn}, {"error", spdlog::level::err},
        {"off", spdlog::level::off},
    };
    std::string lower(s);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto it = names.find(lower);
    if (it == names.end()) return std::nullopt;
    return it->second;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// UTC time with milliseconds and a literal Z, the level coloured between %^ and %$, then the
// target name and the message.
const char* const pattern = "[%Y-%m-%dT%H:%M:%S.%eZ %^%l%$ %n] %v";

spdlog::sink_ptr with_layout(spdlog::sink_ptr sink) {
    sink->set_formatter(
        std::make_unique<spdlog::pattern_formatter>(pattern, spdlog::pattern_time_type::utc));
    return sink;
}

struct Registry {
    std::mutex mutex;
    // "info" is a level name, so this parse always yields a value.
    Filter filter = *Filter::parse("info");
    std::vector<spdlog::sink_ptr> sinks;
    std::map<std::string, std::shared_ptr<spdlog::logger>, std::less<>> loggers;
    // Makes every init call after the first a no-op.
    bool initialised = false;
};

Registry& registry() {
    // A function-local static, so it is built on first use, once, even with several threads.
    static Registry r;
    return r;
}

// Called with r.mutex held. The logger copies the sink list at creation, so later sinks must be
// pushed into it by add_sink.
std::shared_ptr<spdlog::logger> make_logger(Registry& r, std::string_view target) {
    auto logger =
        std::make_shared<spdlog::logger>(std::string(target), r.sinks.begin(), r.sinks.end());
    logger->set_level(r.filter.level_for(target));
    // Flushes after every record at any level.
    logger->flush_on(spdlog::level::trace);
    return logger;
}

} // namespace

// "info,orvex_platform=off" gives default info and orvex_platform off. A bare word that is not a
// level, "foo", becomes foo=trace. Only an unknown level after '=' rejects the whole text.
std::optional<Filter> Filter::parse(std::string_view text) {
    Filter f;
    bool any_default = false;
    while (!text.empty()) {
        const auto comma = text.find(',');
        std::string_view part = trim(text.substr(0, comma));
        // With no comma left, substr(0, npos) took the rest as the last part.
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        // Parts left empty by ",," or a trailing comma are skipped.
        if (part.empty()) continue;
        const auto eq = part.find('=');
        if (eq == std::string_view::npos) {
            if (auto level = parse_level(part)) {
                f.default_level_ = *level;
                any_default = true;
            } else {
                f.targets_.emplace_back(std::string(part), spdlog::level::trace);
            }
            continue;
        }
        auto level = parse_level(trim(part.substr(eq + 1)));
        if (!level) return std::nullopt;
        f.targets_.emplace_back(std::string(trim(part.substr(0, eq))), *level);
    }
    // Only target directives: everything else is off, as the directives single those out.
    if (!any_default && !f.targets_.empty()) f.default_level_ = spdlog::level::off;
    return f;
}

// With a=warn and a::b=debug, "a::b::c" matches both and the longer a::b gives debug; "ab" matches
// neither, as the prefix must be followed by "::". The >= lets a later directive for the same name
// override an earlier one.
spdlog::level::level_enum Filter::level_for(std::string_view target) const {
    std::size_t best = 0;
    auto level = default_level_;
    for (const auto& [name, lvl] : targets_) {
        const bool matches = target == name || (target.starts_with(name) &&
                                                target.substr(name.size()).starts_with("::"));
        if (matches && name.size() >= best) {
            best = name.size();
            level = lvl;
        }
    }
    return level;
}

// Anything else, including an empty value, means automatic.
ColorStyle parse_style(std::string_view text) {
    if (text == "always") return ColorStyle::always;
    if (text == "never") return ColorStyle::never;
    return ColorStyle::automatic;
}

void init() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (r.initialised) return;
    r.initialised = true;
    const char* filter_text = std::getenv(filter_variable);
    std::string warning;
    if (filter_text != nullptr) {
        // An invalid filter keeps the default "info" filter and is reported once the sink exists.
        if (auto f = Filter::parse(filter_text))
            r.filter = *f;
        else
            warning = std::string("ignoring ") + filter_variable + "=\"" + filter_text +
                      "\": not a log filter";
    }
    const char* style_text = std::getenv(style_variable);
    const ColorStyle style = parse_style(style_text ? style_text : "");
    auto sink = std::make_shared<spdlog::sinks::ansicolor_stderr_sink_mt>(
        style == ColorStyle::always  ? spdlog::color_mode::always
        : style == ColorStyle::never ? spdlog::color_mode::never
                                     : spdlog::color_mode::automatic);
    r.sinks.push_back(with_layout(sink));
    // make_logger, not get, as the mutex is already held and get would lock it again; the warning
    // goes out after the sink is in place, so it reaches standard error.
    if (!warning.empty()) make_logger(r, platform)->warn(warning);
}

void add_file(const std::filesystem::path& dir, const std::string& file_name) {
    auto made = make_private_dir(dir);
    // Rotated at 5 MiB with three older files kept.
    auto sink = made ? PrivateFileSink::open(dir / file_name, 5 * 1024 * 1024, 3)
                     : std::unexpected(made.error());
    if (!sink) {
        get(platform).warn("log file in {} not available: {}", dir.string(), sink.error());
        return;
    }
    add_sink(*sink);
}

void add_sink(spdlog::sink_ptr sink) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // Called during start-up (or a test's set-up), before other threads log.
    r.sinks.push_back(with_layout(sink));
    for (auto& [name, logger] : r.loggers)
        logger->sinks().push_back(sink);
}

// The returned reference stays valid because the registry keeps the logger and entries are only
// ever added.
spdlog::logger& get(std::string_view target) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.loggers.find(target);
    if (it == r.loggers.end())
        it = r.loggers.emplace(std::string(target), make_logger(r, target)).first;
    return *it->second;
}

} // namespace orvex::log
