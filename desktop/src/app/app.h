// Assembly of the shell: logging, the supervisor, facilities in order, the setup hook and the
// run-event handler.
#pragma once

namespace orvex {

[[noreturn]] void run();

} // namespace orvex
