#include "command_bindings.h"

#include <thread>

#include "commands.h"

namespace orvex::update {
namespace {

using Body = CommandResult (*)(const UpdateSettings&);

platform::CommandHandler on_own_thread(Body body, std::shared_ptr<const UpdateSettings> settings) {
    return [body, settings](nlohmann::json, platform::CommandReply reply) {
        std::thread([body, settings, reply = std::move(reply)] {
            auto result = body(*settings);
            if (!result) return reply(std::unexpected(result.error()));
            auto json = nlohmann::json::parse(*result, nullptr, false);
            if (json.is_discarded()) return reply(std::unexpected("update command produced malformed JSON"));
            reply(std::move(json));
        }).detach();
    };
}

} // namespace

void add_update_commands(platform::CommandTable& table, UpdateSettings settings) {
    auto shared = std::make_shared<const UpdateSettings>(std::move(settings));
    table["orvex_check_update"] = on_own_thread(&orvex_check_update, shared);
    table["orvex_install_update"] = on_own_thread(&orvex_install_update, shared);
    table["orvex_update_guard_status"] = on_own_thread(&orvex_update_guard_status, shared);
}

} // namespace orvex::update
