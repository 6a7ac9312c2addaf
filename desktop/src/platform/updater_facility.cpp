/*
 * Adds the updater commands to a command table as wrappers over the shell's own update commands,
 * translating their JSON answers: a check becomes null, a version offer or an error, and an
 * install becomes null or an error. A guard refusal becomes an error with the guard's message.
 */
#include "platform/updater_facility.h"

namespace orvex::platform {
namespace {

std::string kind_of(const nlohmann::ordered_json& answer) {
    // A non-object answer has no kind, which the check treats as an unexpected answer.
    if (!answer.is_object()) return {};
    const auto kind = answer.find("kind");
    return kind != answer.end() && kind->is_string() ? kind->get<std::string>() : std::string();
}

std::string text_of(const nlohmann::ordered_json& answer, const char* key) {
    const auto it = answer.find(key);
    return it != answer.end() && it->is_string() ? it->get<std::string>() : std::string();
}

CommandResult guard_refusal(const nlohmann::ordered_json& answer) {
    const std::string message = text_of(answer, "message");
    return std::unexpected(message.empty() ? "the update guard refused the update" : message);
}

// Answers the facility's command by calling `command` of the table and translating its answer.
void wrap(CommandTable& table, const char* facility, const char* command,
          CommandResult (*translate)(CommandResult)) {
    const auto found = table.find(command);
    // Without the underlying command the facility command is not added; emplace also leaves an
    // existing entry unchanged.
    if (found == table.end()) return;
    table.emplace(facility,
                  [handler = found->second, translate](nlohmann::json, CommandReply reply) {
                      // The facility's own arguments are dropped; the underlying command always
                      // gets an empty object.
                      handler(nlohmann::json::object(), [reply, translate](CommandResult result) {
                          reply(translate(std::move(result)));
                      });
                  });
}

} // namespace

CommandResult updater_check_reply(CommandResult check) {
    // Errors from the underlying command pass through unchanged.
    if (!check) return check;
    const std::string kind = kind_of(*check);
    if (kind == "no_update") return nlohmann::ordered_json(nullptr);
    if (kind == "blocked_by_guard") return guard_refusal(*check);
    const std::string version = text_of(*check, "to");
    // e.g. {"kind":"update_installed","from":"A","to":"B"} gives
    // {"rid":1,"currentVersion":"A","version":"B","body":""}; a missing "to" is an error.
    if (kind != "update_installed" || version.empty())
        return std::unexpected("unexpected answer from the update check: " + check->dump());
    nlohmann::ordered_json offer;
    offer["rid"] = 1;
    offer["currentVersion"] = text_of(*check, "from");
    offer["version"] = version;
    offer["body"] = "";
    return offer;
}

CommandResult updater_install_reply(CommandResult install) {
    if (!install) return install;
    if (kind_of(*install) == "blocked_by_guard") return guard_refusal(*install);
    // Any answer not refused by the guard counts as success and yields null.
    return nlohmann::ordered_json(nullptr);
}

void add_updater_facility(CommandTable& table) {
    wrap(table, "plugin:updater|check", "orvex_check_update", &updater_check_reply);
    wrap(table, "plugin:updater|download_and_install", "orvex_install_update",
         &updater_install_reply);
}

} // namespace orvex::platform
