// Helpers of the update tests: a temporary directory, whole-file reads and writes, and
// running a program with arguments (no shell).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace orvex::update::testing {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path& file);
void write_file(const std::filesystem::path& file, std::string_view content);

struct RunResult {
    int exit_code = -1;
    std::string output; // standard output and error
};
// Runs argv[0] (looked up in PATH) with standard input from /dev/null.
RunResult run(const std::vector<std::string>& argv);

} // namespace orvex::update::testing
