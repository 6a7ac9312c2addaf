// The messages between the isolated-world relay and the shell: a call (command, JSON
// arguments, the calling frame's address, whether it is the top frame) and its answer.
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
    bool top_frame = false;
};

// Parses and validates one relay message; anything malformed is an error text.
std::expected<Call, std::string> decode_call(std::string_view message);

// {"ok":true,"value":...} or {"ok":false,"error":"..."}; invalid UTF-8 in strings is replaced.
std::string encode_reply(const platform::CommandResult& result);

} // namespace orvex::bridge
