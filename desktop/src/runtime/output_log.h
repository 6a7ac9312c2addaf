// The server's standard output and error, line by line, into a rotated file beside the shell's log.
#pragma once

#include <filesystem>
#include <memory>

#include "runtime/child_process.h"

namespace orvex::sidecar {

// A sink that writes complete lines to <dir>/orvex-server.log (rotated); discards when no dir.
platform::OutputSink server_output_sink(const std::optional<std::filesystem::path>& dir);

} // namespace orvex::sidecar
