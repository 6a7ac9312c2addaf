/*
 * Turns relay messages into Call values and command results into reply text. A message is parsed
 * by a depth-limited SAX builder, so over-deep JSON is refused before its tree is built.
 * decode_call then requires cmd, url, origin and top, normalises args to an object, and reports
 * any failure as an error text. encode_reply writes ok/value or error/ok JSON, replacing invalid
 * UTF-8.
 */
#include "core/bridge_message.h"

namespace orvex::bridge {
namespace {
// Counted in bytes of the command string.
constexpr std::size_t max_command_length = 256;

// The library's own tree builder, stopped as soon as a container opens past the depth limit.
class BoundedBuilder : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
public:
    using Base = nlohmann::detail::json_sax_dom_parser<nlohmann::json>;
    // The false turns off exceptions: a syntax error sets is_errored() instead of throwing.
    explicit BoundedBuilder(nlohmann::json& out) : Base(out, false) {}
    // enter runs before the base builds anything, and a false return stops sax_parse.
    bool start_object(std::size_t n) { return enter() && Base::start_object(n); }
    bool end_object() { return leave(Base::end_object()); }
    bool start_array(std::size_t n) { return enter() && Base::start_array(n); }
    bool end_array() { return leave(Base::end_array()); }
    // Read after parsing to tell a depth refusal apart from other malformed input.
    bool too_deep = false;

private:
    bool enter() {
        // depth_ starts at 0, so the first container makes 1; the 65th nested one makes 65 > 64
        // and is refused, allowing 64 levels.
        if (++depth_ <= max_message_depth) return true;
        too_deep = true;
        return false;
    }
    // Decrements even when the base failed, keeping depth_ balanced.
    bool leave(bool ok) {
        --depth_;
        return ok;
    }
    std::size_t depth_ = 0;
};

std::expected<nlohmann::json, std::string> parse_bounded(std::string_view text) {
    nlohmann::json out;
    BoundedBuilder builder(out);
    // Strict parsing rejects trailing text after the value; comments are not skipped.
    const bool ok = nlohmann::json::sax_parse(text, &builder, nlohmann::json::input_format_t::json,
                                              true, false);
    // Checked first, as ok is also false after a depth refusal.
    if (builder.too_deep)
        return std::unexpected("malformed bridge message: nested deeper than " +
                               std::to_string(max_message_depth) + " levels");
    if (!ok || builder.is_errored()) return std::unexpected("malformed bridge message");
    return out;
}
} // namespace

std::expected<Call, std::string> decode_call(std::string_view message) {
    auto parsed = parse_bounded(message);
    if (!parsed) return std::unexpected(parsed.error());
    auto& json = *parsed;
    if (!json.is_object()) return std::unexpected("malformed bridge message");
    const auto cmd = json.find("cmd");
    // get_ref reads the name without copying; an empty name is refused.
    if (cmd == json.end() || !cmd->is_string() || cmd->get_ref<const std::string&>().empty())
        return std::unexpected("malformed bridge message: no command name");
    Call call;
    call.command = cmd->get<std::string>();
    if (call.command.size() > max_command_length)
        return std::unexpected("malformed bridge message: command name too long");
    const auto url = json.find("url");
    const auto origin = json.find("origin");
    const auto top = json.find("top");
    // All three are required; top must be a boolean, not a truthy value.
    if (url == json.end() || !url->is_string() || origin == json.end() || !origin->is_string() ||
        top == json.end() || !top->is_boolean())
        return std::unexpected("malformed bridge message: no calling frame");
    call.url = url->get<std::string>();
    call.origin = origin->get<std::string>();
    call.top_frame = top->get<bool>();
    const auto args = json.find("args");
    // Missing or null args become an empty object, keeping Call::args always an object.
    if (args == json.end() || args->is_null()) {
        call.args = nlohmann::json::object();
    } else if (args->is_object()) {
        // Moved out of the parsed tree, which is discarded on return.
        call.args = std::move(*args);
    } else {
        return std::unexpected("invalid args for command `" + call.command +
                               "`: expected an object");
    }
    return call;
}

std::string encode_reply(const platform::CommandResult& result) {
    using Json = nlohmann::ordered_json;
    // ordered_json keeps insertion order, so a success prints "ok" before "value" and a failure
    // prints "error" before "ok".
    Json body = result ? Json{{"ok", true}, {"value", *result}}
                       : Json{{"error", result.error()}, {"ok", false}};
    // Compact output without ASCII escaping; invalid UTF-8 is replaced rather than throwing.
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace orvex::bridge
