// The messages between the isolated-world relay and the shell: a call (command, JSON
// arguments, the calling frame's address and effective origin, whether it is the top frame)
// and its answer.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/command.h"

namespace orvex::bridge {

struct Call {
    std::string command;
    nlohmann::json args; // always an object
    std::string url;
    std::string origin; // the frame's effective origin: "null" when opaque (sandboxed)
    bool top_frame = false;
};

// JSON nested deeper than this is refused while it is parsed, before a value is built.
inline constexpr std::size_t max_message_depth = 64;

// Parses and validates one relay message; anything malformed is an error text.
std::expected<Call, std::string> decode_call(std::string_view message);

// {"ok":true,"value":...} or {"ok":false,"error":"..."}; invalid UTF-8 in strings is replaced.
std::string encode_reply(const platform::CommandResult& result);

} // namespace orvex::bridge
