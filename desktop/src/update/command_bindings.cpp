#include "update/command_bindings.h"

#include <exception>

#include "runtime/run_blocking.h"
#include "update/commands.h"

namespace orvex::update {
namespace {

using Body = CommandBody;

platform::CommandResult as_json(CommandResult result) {
    if (!result) return std::unexpected(result.error());
    auto json = nlohmann::ordered_json::parse(*result, nullptr, false);
    if (json.is_discarded()) return std::unexpected("update command produced malformed JSON");
    return json;
}

// The worker thread's boundary: nothing thrown below it may end the program.
platform::CommandResult run_body(Body body, const UpdateSettings& settings) {
    try {
        return as_json(body(settings));
    } catch (const std::exception& e) {
        return std::unexpected(std::string("update command failed: ") + e.what());
    } catch (...) {
        return std::unexpected("update command failed: an unknown error");
    }
}

// The coroutine keeps its arguments in its frame: nothing it uses lives in a caller's lambda.
// The work and its result are named locals: g++ 12 destroys a temporary that lives across a
// co_await twice (here the lambda's copy of `settings`, which freed it under the table).
platform::Task<void> answer(platform::Runtime& runtime, Body body,
                            std::shared_ptr<const UpdateSettings> settings,
                            platform::CommandReply reply) {
    auto work = [body, settings] { return run_body(body, *settings); };
    platform::CommandResult result = co_await platform::run_blocking(runtime, std::move(work));
    reply(std::move(result));
}

platform::CommandHandler blocking(const char* name, Body body,
                                  std::shared_ptr<const UpdateSettings> settings,
                                  platform::Runtime& runtime) {
    return [name, body, settings, &runtime](nlohmann::json, platform::CommandReply reply) {
        runtime.spawn(name, [body, settings, &runtime, reply = std::move(reply)] {
            return answer(runtime, body, settings, reply);
        });
    };
}

} // namespace

void add_update_commands(platform::CommandTable& table, UpdateSettings settings,
                         platform::Runtime& runtime, UpdateCommandBodies bodies) {
    auto shared = std::make_shared<const UpdateSettings>(std::move(settings));
    table["orvex_check_update"] = blocking("orvex_check_update", bodies.check, shared, runtime);
    table["orvex_install_update"] =
        blocking("orvex_install_update", bodies.install, shared, runtime);
    table["orvex_update_guard_status"] =
        blocking("orvex_update_guard_status", bodies.status, shared, runtime);
}

} // namespace orvex::update
