// Text conventions of the shell's log records and error texts.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace orvex {

// 1.5 s -> "1.5s", 800 ms -> "800ms", 30 s -> "30s", 2500 ns -> "2.5µs".
std::string format_duration(std::chrono::nanoseconds d);

// Bytes as UTF-8, each invalid sequence replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes);

// A path in its quoted debugging form: "…" with \" \\ \n \r \t \0 escapes,
// other control characters as \u{..}, bytes that are not UTF-8 as \xNN.
std::string quoted(std::string_view bytes);
inline std::string quoted(const std::filesystem::path& p) {
    return orvex::quoted(std::string_view(p.native()));
}

// A path as text: lossy_utf8 of its bytes.
inline std::string path_text(const std::filesystem::path& p) {
    return lossy_utf8(p.native());
}

} // namespace orvex
