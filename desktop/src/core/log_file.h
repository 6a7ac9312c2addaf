// Log files only this user can read, that no child process inherits: the directory is made
// 0700, each file is opened 0600 and close-on-exec (spdlog's own file sinks open with fopen,
// inheritable and 0644). Rotated by size: name, name.1, ... name.N.
#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include <spdlog/sinks/base_sink.h>

namespace orvex::log {

// Creates the directory (and its parents) and restricts it to its owner.
std::expected<void, std::string> make_private_dir(const std::filesystem::path& dir);

class PrivateFileSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    // Opens (appends to) `path`, tightening an existing file to 0600.
    static std::expected<std::shared_ptr<PrivateFileSink>, std::string>
    open(std::filesystem::path path, std::size_t max_size, std::size_t max_files);
    ~PrivateFileSink() override;

    PrivateFileSink(std::filesystem::path path, std::size_t max_size, std::size_t max_files, int fd,
                    std::size_t size);

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override;
    void flush_() override {} // every record is one write(2)

private:
    void rotate();
    std::filesystem::path path_;
    std::size_t max_size_, max_files_;
    int fd_;
    std::size_t size_;
};

} // namespace orvex::log
