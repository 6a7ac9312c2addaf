/*
 * Builds the sink for the server's output streams. When a directory is given and can be made
 * private, a rotating file logger stamped in UTC (5 MiB per file, 3 files) receives each complete
 * line tagged [stdout] or [stderr]. Otherwise an empty sink is returned, and the drain then drops
 * the output.
 */
#include "runtime/output_log.h"

#include <mutex>
#include <string>

#include <spdlog/logger.h>
#include <spdlog/pattern_formatter.h>

#include "core/log_file.h"

namespace orvex::sidecar {

platform::OutputSink server_output_sink(const std::optional<std::filesystem::path>& dir) {
    if (!dir) return {};
    if (!log::make_private_dir(*dir)) return {};
    auto sink = log::PrivateFileSink::open(*dir / "orvex-server.log", 5 * 1024 * 1024, 3);
    if (!sink) return {};
    auto file = std::make_shared<spdlog::logger>("server", *sink);
    file->set_formatter(std::make_unique<spdlog::pattern_formatter>(
        "%Y-%m-%dT%H:%M:%S.%eZ %v", spdlog::pattern_time_type::utc));
    // One buffer per stream: a chunk may end in the middle of a line.
    struct Pending {
        std::mutex mutex;
        std::string out, err;
    };
    auto pending = std::make_shared<Pending>();
    return [file, pending](std::string_view chunk, bool from_stderr) {
        std::lock_guard lock(pending->mutex);
        std::string& buf = from_stderr ? pending->err : pending->out;
        buf.append(chunk);
        std::size_t start = 0, nl;
        // E.g. a buffer of "a\nb" writes "a" and keeps "b" until a later chunk ends the line.
        while ((nl = buf.find('\n', start)) != std::string::npos) {
            file->info("{} {}", from_stderr ? "[stderr]" : "[stdout]",
                       std::string_view(buf).substr(start, nl - start));
            start = nl + 1;
        }
        buf.erase(0, start);
        // A partial line past 65536 bytes is written as one record, and the rest of that line
        // starts a new one.
        if (buf.size() > 64 * 1024) { // a runaway line is cut rather than held in memory
            file->info("{} {}", from_stderr ? "[stderr]" : "[stdout]", buf);
            buf.clear();
        }
    };
}

} // namespace orvex::sidecar
