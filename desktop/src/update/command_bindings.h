// The update commands as entries of the console's command table.
#pragma once

#include "core/command.h"
#include "runtime/runtime.h"
#include "update/commands.h"
#include "update/flow.h"

namespace orvex::update {

// The blocking bodies behind the three commands (tests put others in their place).
using CommandBody = CommandResult (*)(const UpdateSettings&);
struct UpdateCommandBodies {
    CommandBody check = &orvex_check_update;
    CommandBody install = &orvex_install_update;
    CommandBody status = &orvex_update_guard_status;
};

// Adds orvex_check_update, orvex_install_update and orvex_update_guard_status. Each call runs
// as blocking work of `runtime` (the flow blocks on the network and the installer) and answers
// once; an exception thrown by a body is answered as a rejection. `runtime` outlives the table.
void add_update_commands(platform::CommandTable& table, UpdateSettings settings,
                         platform::Runtime& runtime, UpdateCommandBodies bodies = {});

} // namespace orvex::update
