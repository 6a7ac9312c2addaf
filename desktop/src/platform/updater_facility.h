// The updater facility the console falls back on ("plugin:updater|check" and
// "plugin:updater|download_and_install"), answered through the shell's own guarded update
// commands so that both roads obey the same guard.
#pragma once

#include "core/command.h"

namespace orvex::platform {

// An update check's answer ({"kind": ...}) as the facility's: null when there is nothing new,
// {rid, currentVersion, version, body} for an offered version, a rejection otherwise.
CommandResult updater_check_reply(CommandResult check);

// An install's answer as the facility's: null when done, the guard's refusal or the failure as
// a rejection.
CommandResult updater_install_reply(CommandResult install);

// Adds the facility's two commands on top of the table's "orvex_check_update" and
// "orvex_install_update" (each only where its command is present).
void add_updater_facility(CommandTable& table);

} // namespace orvex::platform
