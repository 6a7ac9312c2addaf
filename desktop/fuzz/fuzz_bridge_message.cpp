// Relay message → call: decoding never throws, and a decoded call is checked and answered
// without fault whatever its command and address.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "config/capability.h"
#include "core/bridge_message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view message(reinterpret_cast<const char*>(data), size);
    const auto call = orvex::bridge::decode_call(message);
    if (!call) {
        (void)orvex::bridge::encode_reply(std::unexpected(call.error()));
        return 0;
    }
    if (!call->args.is_object()) std::abort();
    const orvex::config::CallSite site{
        "main",      call->url, call->top_frame, "http://127.0.0.1:9090/", "http://127.0.0.1:9090",
        call->origin};
    const bool allowed =
        orvex::config::is_allowed(orvex::config::default_capability(), site, call->command);
    if (allowed && call->command == "orvex_update_guard_status") std::abort();
    (void)orvex::bridge::encode_reply(call->args);
    return 0;
}
