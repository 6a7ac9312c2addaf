// A tiny HTTP server on a loopback address and a free port, serving fixed pages by path. A
// page that starts with "HTTP/1.1 " is a whole response (status, headers, body) sent as is.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <thread>

class LoopbackServer {
public:
    LoopbackServer(std::string address, std::map<std::string, std::string> pages);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::uint16_t port() const { return port_; }
    std::string url(const std::string& path) const;

private:
    void serve();
    void answer(int client);

    std::string address_;
    std::map<std::string, std::string> pages_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
