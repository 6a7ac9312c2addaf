#pragma once
// Serves the console's build output: files as they are, the index page for client routes.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "http/message.h"

namespace orvex::http {

// --console-dir when given; else <exe dir>/console when present; else the repository's dist/.
std::filesystem::path resolve_console_dir(const std::optional<std::filesystem::path>& override_dir,
                                          const std::filesystem::path& exe_dir);

// The path below the root for a decoded request path; nullopt for "..", NUL or backslashes.
std::optional<std::filesystem::path> safe_relative(std::string_view decoded_path);

std::string mime_type(const std::filesystem::path& file);

class StaticFiles {
public:
    explicit StaticFiles(std::filesystem::path root) : root_(std::move(root)) {}
    const std::filesystem::path& root() const { return root_; }
    // GET and HEAD only; anything else is the caller's 405.
    Response serve(const Request& req) const;

private:
    Response file_response(const std::filesystem::path& file, bool is_index) const;
    std::filesystem::path root_;
};

} // namespace orvex::http
