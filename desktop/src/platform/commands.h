// The commands the console may invoke in the shell, and the save-file command.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/command.h"

namespace orvex::tray {

// The table with `orvex_save_file`; the update commands are added by the assembly.
orvex::platform::CommandTable command_table();

// `orvex_save_file`: {defaultName, content} → the saved path, or null when cancelled.
void save_file(nlohmann::json args, orvex::platform::CommandReply reply);

// The proposed name: NUL, "/" and "\" removed; "pipeline.json" when nothing but blanks is left.
std::string proposed_save_name(std::string_view default_name);

// Writes `content` to `path` (created or truncated): "write {path} failed: {reason}" on failure.
std::expected<void, std::string> write_text_file(const std::filesystem::path& path, std::string_view content);

} // namespace orvex::tray
