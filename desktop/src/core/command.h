// The shape of a command the pages may invoke through the bridge: JSON arguments in, a JSON
// value or an error text out, answered exactly once from any thread.
#pragma once

#include <expected>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace orvex::platform {

// The value keeps its keys in insertion order: some answers have a documented key order.
using CommandResult = std::expected<nlohmann::ordered_json, std::string>; // resolve, or reject text
using CommandReply = std::function<void(CommandResult)>; // called exactly once, from any thread
using CommandHandler = std::function<void(nlohmann::json args, CommandReply reply)>;
using CommandTable = std::map<std::string, CommandHandler, std::less<>>;

// A required string argument, or the argument error the page receives.
inline std::expected<std::string, std::string>
string_arg(const nlohmann::json& args, std::string_view command, std::string_view key) {
    const auto prefix =
        "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: ";
    const auto it = args.find(key);
    if (it == args.end())
        return std::unexpected(prefix + "command " + std::string(command) +
                               " missing required key " + std::string(key));
    if (!it->is_string())
        return std::unexpected(prefix + "invalid type: " + it->type_name() + ", expected a string");
    return it->get<std::string>();
}

} // namespace orvex::platform
