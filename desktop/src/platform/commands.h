// The page commands the console invokes in the shell (beside the framework facilities and the
// update commands): the table, and the save-file command.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/command.h"
#include "runtime/runtime.h"

namespace orvex::platform {

// The table with `orvex_save_file`; the update commands are added by the assembly. The file is
// written as blocking work of `runtime`, which outlives the table.
CommandTable command_table(Runtime& runtime);

// `orvex_save_file`: {defaultName, content} → the saved path, or null when cancelled.
void save_file(Runtime& runtime, nlohmann::json args, CommandReply reply);

// The proposed name: NUL, "/" and "\" removed; "pipeline.json" when nothing but blanks is left.
std::string proposed_save_name(std::string_view default_name);

// Writes `content` to `path` (created or truncated): "write {path} failed: {reason}" on failure.
std::expected<void, std::string> write_text_file(const std::filesystem::path& path,
                                                 std::string_view content);

} // namespace orvex::platform
