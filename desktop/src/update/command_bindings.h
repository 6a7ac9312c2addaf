// The update commands as entries of the console's command table.
#pragma once

#include "core/command.h"
#include "runtime/runtime.h"
#include "update/flow.h"

namespace orvex::update {

// Adds orvex_check_update, orvex_install_update and orvex_update_guard_status. Each call runs
// as blocking work of `runtime` (the flow blocks on the network and the installer) and answers
// once. `runtime` outlives the table.
void add_update_commands(platform::CommandTable& table, UpdateSettings settings,
                         platform::Runtime& runtime);

} // namespace orvex::update
