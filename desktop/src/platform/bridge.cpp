/*
 * Connects a web view's page scripts to native command handlers. install attaches a BridgeState to
 * the view as object data, injects the relay, shim and link scripts at document start, and
 * registers a reply-capable message handler in the bridge's own script world. on_message decodes
 * each message into a Call, and dispatch checks it against the default capability using its call
 * site (window label, frame URL, top URI, server URL, origin). The call is then answered by a
 * facility or the application's command table. A ReplySlot posts exactly one reply to the UI
 * thread, listeners are cleared when a new page commits, and release_state disconnects the handler
 * when the view drops its data.
 */
#include "platform/bridge.h"

#include <atomic>
#include <memory>
#include <string>

#include "bridge_scripts.h"
#include "config/capability.h"
#include "core/bridge_message.h"
#include "core/logging.h"
#include "platform/bridge_state.h"
#include "platform/ui_thread.h"

namespace orvex::bridge {
namespace {

// Answers one page call exactly once, on the main thread, whichever thread answers. A slot
// dropped without an answer still settles the page's promise.
class ReplySlot {
public:
    // Takes its own references to the reply and the context; only the closure posted by post()
    // releases them, and answered_ makes sure post() runs exactly once, from either answer() or
    // the destructor.
    ReplySlot(WebKitScriptMessageReply* reply, JSCContext* context)
        : reply_(webkit_script_message_reply_ref(reply)),
          context_(JSC_CONTEXT(g_object_ref(context))) {}
    ReplySlot(const ReplySlot&) = delete;
    ReplySlot& operator=(const ReplySlot&) = delete;
    // Runs when the last copy of the answer closure goes away; if no handler answered by then, the
    // page still gets a rejection naming the command.
    ~ReplySlot() {
        if (!answered_.exchange(true))
            post(encode_reply(std::unexpected("Command " + command_ + " ended without an answer")));
    }

    void set_command(std::string command) { command_ = std::move(command); }

    // exchange lets the first of answer() and the destructor win even across threads; any later
    // answer is dropped without a trace.
    void answer(const platform::CommandResult& result) {
        if (answered_.exchange(true)) return;
        post(encode_reply(result));
    }

private:
    // The JS value is built and handed back on the UI thread, which owns the context and the
    // reply; the closure then drops the references the constructor took.
    void post(std::string text) {
        platform::post_to_ui([reply = reply_, context = context_, text = std::move(text)] {
            JSCValue* value = jsc_value_new_string(context, text.c_str());
            webkit_script_message_reply_return_value(reply, value);
            g_object_unref(value);
            webkit_script_message_reply_unref(reply);
            g_object_unref(context);
        });
    }

    WebKitScriptMessageReply* reply_;
    JSCContext* context_;
    // Stays "call" until set_command supplies the decoded name, so a drop message always names
    // something.
    std::string command_ = "call";
    std::atomic<bool> answered_{false};
};

// Order matters: the capability check comes first, then the framework facilities, then the
// application's table, so a facility name shadows a table entry of the same name. The top URI
// becomes "" when the view has none, and the server becomes "" when there is no server_url
// function or it answers none. Refusals are logged at debug level only.
void dispatch(BridgeState& state, Call call, const platform::CommandReply& reply) {
    const char* top = webkit_web_view_get_uri(state.view);
    const std::string server = state.server_url ? state.server_url().value_or("") : "";
    const config::CallSite site{state.window_label, call.url, call.top_frame,
                                top ? top : "",     server,   call.origin};
    if (!config::is_allowed(config::default_capability(), site, call.command)) {
        orvex::log::get(orvex::log::platform)
            .debug("bridge: refused {} from {}", call.command, call.url);
        return reply(std::unexpected(config::refused_text(call.command)));
    }
    if (auto handler = facility(state, call.command))
        return (*handler)(std::move(call.args), reply);
    if (const auto it = state.commands.find(call.command); it != state.commands.end())
        return it->second(std::move(call.args), reply);
    reply(std::unexpected(config::not_found_text(call.command)));
}

// Always returns TRUE, telling WebKit the reply will be given: every path answers through the
// slot, either directly, through dispatch, or by the slot's destructor.
gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                    gpointer data) {
    auto& state = *static_cast<BridgeState*>(data);
    auto slot = std::make_shared<ReplySlot>(reply, jsc_value_get_context(message));
    // The closure shares ownership of the slot, so a handler that keeps the reply for later keeps
    // the slot alive until it answers or drops it.
    const platform::CommandReply answer = [slot](platform::CommandResult result) {
        slot->answer(result);
    };
    if (!jsc_value_is_string(message)) {
        answer(std::unexpected("malformed bridge message"));
        return TRUE;
    }
    // A null conversion is treated as empty text, which leaves rejecting it to decode_call.
    gchar* text = jsc_value_to_string(message);
    auto call = decode_call(text ? text : "");
    g_free(text);
    if (!call) {
        answer(std::unexpected(call.error()));
        return TRUE;
    }
    slot->set_command(call->command);
    // A handler that throws synchronously has its error turned into a rejection; if it had already
    // answered, the slot ignores this second answer.
    try {
        dispatch(state, std::move(*call), answer);
    } catch (const std::exception& e) {
        answer(std::unexpected(std::string("command failed: ") + e.what()));
    }
    return TRUE;
}

// A committed load means a new document; listeners registered by the old page would otherwise
// receive events addressed to callback ids the new page never made.
void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    if (event == WEBKIT_LOAD_COMMITTED) static_cast<BridgeState*>(data)->listeners.clear();
}

// Injecting at document start lets the shim exist before any page script runs; a null world puts
// the script in the page's main world. Our reference is dropped once the manager has the script.
void add_script(WebKitUserContentManager* ucm, std::string_view source,
                WebKitUserContentInjectedFrames frames, const char* world) {
    const std::string text(source);
    WebKitUserScript* script =
        world
            ? webkit_user_script_new_for_world(text.c_str(), frames,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world,
                                               nullptr, nullptr)
            : webkit_user_script_new(text.c_str(), frames,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(ucm, script);
    webkit_user_script_unref(script);
}

// The content manager may outlive the view: stop answering on behalf of a state that is gone.
void release_state(gpointer data) {
    // Disconnecting before the delete keeps on_message from ever being handed a freed state; the
    // content manager reference taken in install is released next.
    auto* state = static_cast<BridgeState*>(data);
    g_signal_handler_disconnect(state->content_manager, state->message_signal);
    g_object_unref(state->content_manager);
    delete state;
}

} // namespace

// The positional fields are: message_signal 0 (filled in below), no listeners, and next_listener
// starting at 1. The view's data owns the state and calls release_state when it is dropped.
void install(WebKitWebView* view, std::string window_label, platform::CommandTable commands,
             ServerUrl server_url) {
    WebKitUserContentManager* ucm = webkit_web_view_get_user_content_manager(view);
    auto* state = new BridgeState{view,
                                  WEBKIT_USER_CONTENT_MANAGER(g_object_ref(ucm)),
                                  0,
                                  std::move(window_label),
                                  std::move(commands),
                                  std::move(server_url),
                                  {},
                                  1};
    g_object_set_data_full(G_OBJECT(view), "orvex-bridge", state, &release_state);
    // Every frame gets the shim and the relay, so that a frame's call is judged by its own address.
    add_script(ucm, scripts::bridge_relay, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, script_world);
    add_script(ucm, scripts::bridge_shim, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, nullptr);
    add_script(ucm, scripts::link_shell, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, nullptr);
    add_script(ucm, scripts::link_opener, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, nullptr);
    webkit_user_content_manager_register_script_message_handler_with_reply(ucm, message_handler,
                                                                           script_world);
    // The detailed signal name ends in message_handler; its id is kept so release_state can
    // disconnect it.
    state->message_signal = g_signal_connect(
        ucm, (std::string("script-message-with-reply-received::") + message_handler).c_str(),
        G_CALLBACK(on_message), state);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), state);
}

// Asks the function again on each call rather than returning a stored address.
std::optional<std::string> server_url_of(WebKitWebView* view) {
    auto* state = static_cast<BridgeState*>(g_object_get_data(G_OBJECT(view), "orvex-bridge"));
    if (!state || !state->server_url) return std::nullopt;
    return state->server_url();
}

// A view without a bridge makes this a no-op.
void emit(WebKitWebView* view, std::string_view event, const nlohmann::json& payload) {
    if (auto* state = static_cast<BridgeState*>(g_object_get_data(G_OBJECT(view), "orvex-bridge")))
        deliver_event(*state, event, payload);
}

} // namespace orvex::bridge
