// The update commands as entries of the console's command table.
#pragma once

#include "flow.h"
#include "platform/command.h"

namespace orvex::update {

// Adds orvex_check_update, orvex_install_update and orvex_update_guard_status. Each call runs
// on a thread of its own (the flow blocks on the network and the installer) and answers once.
void add_update_commands(platform::CommandTable& table, UpdateSettings settings);

} // namespace orvex::update
