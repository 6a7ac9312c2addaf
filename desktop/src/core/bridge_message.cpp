#include "core/bridge_message.h"

namespace orvex::bridge {
namespace {
constexpr std::size_t max_command_length = 256;
}

std::expected<Call, std::string> decode_call(std::string_view message) {
    auto json = nlohmann::json::parse(message, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return std::unexpected("malformed bridge message");
    const auto cmd = json.find("cmd");
    if (cmd == json.end() || !cmd->is_string() || cmd->get_ref<const std::string&>().empty())
        return std::unexpected("malformed bridge message: no command name");
    Call call;
    call.command = cmd->get<std::string>();
    if (call.command.size() > max_command_length)
        return std::unexpected("malformed bridge message: command name too long");
    const auto url = json.find("url");
    const auto top = json.find("top");
    if (url == json.end() || !url->is_string() || top == json.end() || !top->is_boolean())
        return std::unexpected("malformed bridge message: no calling frame");
    call.url = url->get<std::string>();
    call.top_frame = top->get<bool>();
    const auto args = json.find("args");
    if (args == json.end() || args->is_null()) {
        call.args = nlohmann::json::object();
    } else if (args->is_object()) {
        call.args = std::move(*args);
    } else {
        return std::unexpected("invalid args for command `" + call.command +
                               "`: expected an object");
    }
    return call;
}

std::string encode_reply(const platform::CommandResult& result) {
    nlohmann::json body = result ? nlohmann::json{{"ok", true}, {"value", *result}}
                                 : nlohmann::json{{"ok", false}, {"error", result.error()}};
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace orvex::bridge
