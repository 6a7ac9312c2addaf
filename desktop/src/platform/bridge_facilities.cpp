// The framework facilities the console uses through the bridge: opener, shell open, events and
// the application's identity. Other permitted facility names are answered "not found".
#include <algorithm>

#include "config/app_config.h"
#include "config/build_stamp.h"
#include "platform/bridge_state.h"
#include "platform/opener.h"

namespace orvex::bridge {
namespace {

using nlohmann::json;
using platform::CommandHandler;
using platform::CommandReply;

// Success becomes JSON null, so the page's promise resolves with null rather than being left
// without a value.
void reply_void(const CommandReply& reply, const std::expected<void, std::string>& result) {
    if (result)
        reply(json(nullptr));
    else
        reply(std::unexpected(result.error()));
}

CommandHandler opener_open_url() {
    return [](json args, CommandReply reply) {
        const auto url = platform::string_arg(args, "plugin:opener|open_url", "url");
        if (!url) return reply(std::unexpected(url.error()));
        reply_void(reply, platform::open_url(*url));
    };
}

CommandHandler shell_open() {
    return [](json args, CommandReply reply) {
        const auto path = platform::string_arg(args, "plugin:shell|open", "path");
        if (!path) return reply(std::unexpected(path.error()));
        reply_void(reply, platform::shell_open(*path));
    };
}

// Listener ids come from next_listener and are never handed out twice within one view: clearing on
// navigation leaves the counter alone, so a page that listens after an earlier page took id 1 gets
// 2.
CommandHandler event_listen(BridgeState& state) {
    return [&state](json args, CommandReply reply) {
        const auto event = platform::string_arg(args, "plugin:event|listen", "event");
        if (!event) return reply(std::unexpected(event.error()));
        const auto handler = args.find("handler");
        if (handler == args.end() || !handler->is_number_integer())
            return reply(std::unexpected(
                "invalid args `handler` for command `plugin:event|listen`: expected an integer"));
        const auto id = state.next_listener++;
        // The page's handler id is stored as given and echoed back in deliver_event so the page
        // can find its callback.
        state.listeners.push_back({id, *event, handler->get<std::int64_t>()});
        reply(json(id));
    };
}

CommandHandler event_unlisten(BridgeState& state) {
    return [&state](json args, CommandReply reply) {
        const auto id = args.find("eventId");
        // listen accepts any signed integer handler, but eventId must be unsigned; an id matching
        // no listener erases nothing and still resolves with null.
        if (id == args.end() || !id->is_number_unsigned())
            return reply(std::unexpected(
                "invalid args `eventId` for command `plugin:event|unlisten`: expected an integer"));
        std::erase_if(state.listeners,
                      [&](const Listener& l) { return l.id == id->get<std::uint64_t>(); });
        reply(json(nullptr));
    };
}

// emit and emit_to share one handler and no target is read, so both reach only this view's
// listeners. A missing payload is sent as null, and the command name is copied because the
// caller's view of it does not outlive the lambda.
CommandHandler event_emit(BridgeState& state, std::string_view command) {
    return [&state, command = std::string(command)](json args, CommandReply reply) {
        const auto event = platform::string_arg(args, command, "event");
        if (!event) return reply(std::unexpected(event.error()));
        const auto payload = args.find("payload");
        deliver_event(state, *event, payload == args.end() ? json(nullptr) : *payload);
        reply(json(nullptr));
    };
}

// The captured value is copied into each reply, so the same constant can answer any number of
// calls.
CommandHandler constant(json value) {
    return [value = std::move(value)](json, CommandReply reply) { reply(value); };
}

// Reports the WebKit runtime library's version as major.minor.micro.
std::string framework_version() {
    return std::to_string(webkit_get_major_version()) + "." +
           std::to_string(webkit_get_minor_version()) + "." +
           std::to_string(webkit_get_micro_version());
}

} // namespace

// Each call builds a fresh handler; nullopt lets dispatch fall through to the application's
// command table.
std::optional<CommandHandler> facility(BridgeState& state, std::string_view command) {
    const auto& identity = config::app_config().identity;
    if (command == "plugin:opener|open_url") return opener_open_url();
    if (command == "plugin:shell|open") return shell_open();
    if (command == "plugin:event|listen") return event_listen(state);
    if (command == "plugin:event|unlisten") return event_unlisten(state);
    if (command == "plugin:event|emit" || command == "plugin:event|emit_to")
        return event_emit(state, command);
    if (command == "plugin:app|version") return constant(std::string(identity.version));
    if (command == "plugin:app|name") return constant(std::string(identity.product_name));
    if (command == "plugin:app|identifier") return constant(std::string(identity.identifier));
    if (command == "plugin:app|bundle_type")
        return constant(std::string(build::stamped_bundle_kind()));
    if (command == "plugin:app|framework_version") return constant(framework_version());
    return std::nullopt;
}

// Each matching listener gets its own script, evaluated in the bridge's world with no callback or
// result.
void deliver_event(BridgeState& state, std::string_view event, const nlohmann::json& payload) {
    for (const auto& l : state.listeners) {
        if (l.event != event) continue;
        const json message{{"handler", l.handler},
                           {"event", {{"event", l.event}, {"id", l.id}, {"payload", payload}}}};
        // The message is encoded twice: first to JSON text, replacing invalid UTF-8 instead of
        // throwing, then that text is encoded again as a quoted JSON string. detail is therefore
        // an escaped string literal that the receiver must parse, not an object.
        const std::string detail =
            json(message.dump(-1, ' ', false, json::error_handler_t::replace)).dump();
        const std::string script =
            "document.dispatchEvent(new CustomEvent('orvex-bridge:event', {detail: " + detail +
            "}));";
        webkit_web_view_evaluate_javascript(state.view, script.c_str(),
                                            static_cast<gssize>(script.size()), script_world,
                                            nullptr, nullptr, nullptr, nullptr);
    }
}

} // namespace orvex::bridge
