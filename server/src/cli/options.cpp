/*
 * Parses command-line arguments into Options. Flags are looked up in one table and set to true.
 * Valued options are looked up in another table, whose setter checks and stores the next argument.
 * After the loop, --port and --data-dir are required unless help or version was asked for.
 */
#include "cli/options.h"

#include <charconv>
#include <functional>
#include <map>

namespace orvex::cli {
namespace {

using Setter = std::function<std::expected<void, std::string>(Options&, const std::string&)>;

// For an unsigned value from_chars accepts only plain digits, so "-1", "+80" and " 80" fail. The
// end-pointer check rejects trailing text such as "80x". Port 0 is accepted.
std::expected<void, std::string> set_port(Options& o, const std::string& v) {
    unsigned value = 0;
    auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    if (ec != std::errc{} || ptr != v.data() + v.size() || value > 65535) {
        return std::unexpected("invalid port '" + v + "': expected a number from 0 to 65535");
    }
    o.port = static_cast<std::uint16_t>(value);
    return {};
}

std::expected<void, std::string> set_max_connections(Options& o, const std::string& v) {
    unsigned value = 0;
    auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    if (ec != std::errc{} || ptr != v.data() + v.size() || value < 1 || value > 65535) {
        return std::unexpected("invalid connection limit '" + v +
                               "': expected a number from 1 to 65535");
    }
    o.max_connections = value;
    return {};
}

// The value is parsed as signed, so a negative number reads but then fails the lower bound of 5.
std::expected<void, std::string> set_access_token_seconds(Options& o, const std::string& v) {
    std::int64_t value = 0;
    auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    if (ec != std::errc{} || ptr != v.data() + v.size() || value < 5 || value > 86400) {
        return std::unexpected("invalid access token life '" + v +
                               "': expected seconds from 5 to 86400");
    }
    o.access_token_seconds = value;
    return {};
}

// Builds a setter for any optional path member, so each path option is one table entry; the path
// is stored without checking that it exists.
Setter path_into(std::optional<std::filesystem::path> Options::*member) {
    return [member](Options& o, const std::string& v) -> std::expected<void, std::string> {
        o.*member = std::filesystem::path(v);
        return {};
    };
}

// A repeated option overwrites the earlier value.
const std::map<std::string, Setter>& valued_options() {
    static const std::map<std::string, Setter> table{
        {"--port", set_port},
        {"--data-dir",
         [](Options& o, const std::string& v) -> std::expected<void, std::string> {
             o.data_dir = v;
             return {};
         }},
        {"--plugin-host-jre", path_into(&Options::plugin_host_jre)},
        {"--plugin-host-jar", path_into(&Options::plugin_host_jar)},
        {"--plugins-dir", path_into(&Options::plugins_dir)},
        {"--console-dir", path_into(&Options::console_dir)},
        {"--max-connections", set_max_connections},
        {"--access-token-seconds", set_access_token_seconds},
    };
    return table;
}

// -h and --help set the same member.
const std::map<std::string, bool Options::*>& flags() {
    static const std::map<std::string, bool Options::*> table{
        {"--headless", &Options::headless},    {"--no-plugins", &Options::no_plugins},
        {"--help", &Options::show_help},       {"-h", &Options::show_help},
        {"--version", &Options::show_version},
    };
    return table;
}

} // namespace

std::expected<Options, std::string> parse(const std::vector<std::string>& args) {
    Options opts;
    bool port_given = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const auto& arg = args[i];
        // Flags are matched first and take no value.
        if (auto f = flags().find(arg); f != flags().end()) {
            opts.*(f->second) = true;
            continue;
        }
        auto v = valued_options().find(arg);
        if (v == valued_options().end()) {
            return std::unexpected("unknown option '" + arg + "'");
        }
        // A missing or empty next argument is an error, but one that looks like an option is still
        // taken as the value: --data-dir --port stores --port as the directory.
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            return std::unexpected("option '" + arg + "' needs a value");
        }
        if (auto set = v->second(opts, args[++i]); !set) {
            return std::unexpected(set.error());
        }
        // A separate record is needed because any port value, 0 included, is valid once given.
        port_given = port_given || arg == "--port";
    }
    // Help and version skip the required-option checks, so --help on its own parses.
    if (opts.show_help || opts.show_version) {
        return opts;
    }
    if (!port_given) {
        return std::unexpected("missing required option '--port'");
    }
    if (opts.data_dir.empty()) {
        return std::unexpected("missing required option '--data-dir'");
    }
    return opts;
}

// The usage text is written by hand and is not built from the option tables, so a new option needs
// a line here too.
std::string usage() {
    return "Usage: kestravane-orvex-native [--headless] [--no-plugins] --port PORT --data-dir DIR\n"
           "         [--plugin-host-jre JRE --plugin-host-jar JAR --plugins-dir DIR]\n"
           "         [--console-dir DIR] [--max-connections N] [--help] [--version]\n"
           "         [--access-token-seconds N]  access token life, default 900 (for tests)\n";
}

} // namespace orvex::cli
