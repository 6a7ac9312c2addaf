#include "runtime/shutdown.h"

#include "core/logging.h"

namespace orvex::sidecar {

void shutdown_sidecar(SidecarSupervisor& sup) {
    if (auto task = sup.take_supervisor_task()) task->cancel();
    if (auto child = sup.take_child()) {
        // Fixed log text (read by the platform's tools), although the server is native.
        log::get(log::shell).info("Orvex Desktop: shutting down JVM sidecar");
        (void)child->kill();
    }
}

} // namespace orvex::sidecar
