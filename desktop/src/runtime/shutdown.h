// Stopping supervision and the server at exit.
#pragma once

#include "runtime/supervisor.h"

namespace orvex::sidecar {

// Cancels the supervisor task, then kills the server. Safe to repeat: later calls find nothing.
void shutdown_sidecar(SidecarSupervisor& sup);

} // namespace orvex::sidecar
