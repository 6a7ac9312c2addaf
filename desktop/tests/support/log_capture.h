// Collects log records as "level target: message" for assertions on what was logged, in order.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <spdlog/sinks/base_sink.h>

#include "core/logging.h"

namespace orvex::testing {

// base_sink<std::mutex> calls sink_it_ and flush_ while holding mutex_. lines() and clear() take
// the same mutex, so a reader never sees a half-appended record.
class LogCapture : public spdlog::sinks::base_sink<std::mutex> {
public:
    // The function-local static creates the sink and adds it to the log once per process. Each
    // later install() returns that same sink and clears it, so every test starts with no lines.
    static std::shared_ptr<LogCapture> install() {
        static std::shared_ptr<LogCapture> capture = [] {
            auto c = std::make_shared<LogCapture>();
            log::add_sink(c);
            return c;
        }();
        capture->clear();
        return capture;
    }
    std::vector<std::string> lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }
    // Messages (without level and target) that contain `needle`.
    std::vector<std::string> matching(const std::string& needle) {
        // Scans the copy returned by lines(), so the lock is not held during the search. The
        // returned strings are whole formatted lines.
        std::vector<std::string> out;
        for (auto& l : lines())
            if (l.find(needle) != std::string::npos) out.push_back(l);
        return out;
    }
    // Polls every 10 ms until some line contains needle or the timeout passes. The default timeout
    // is 20 s.
    bool wait_for(const std::string& needle,
                  std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            if (!matching(needle).empty()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

protected:
    // Formats each record as "level logger_name: payload"; the logger name serves as the target.
    void sink_it_(const spdlog::details::log_msg& msg) override {
        lines_.push_back(std::string(spdlog::level::to_string_view(msg.level).data()) + " " +
                         std::string(msg.logger_name.data(), msg.logger_name.size()) + ": " +
                         std::string(msg.payload.data(), msg.payload.size()));
    }
    void flush_() override {}

private:
    std::vector<std::string> lines_;
};

} // namespace orvex::testing
