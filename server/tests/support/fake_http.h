#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for tests that need something to contact: each request is
// answered by the handler (or never, to test time-outs) and recorded.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orvex::test {

struct FakeRequest {
    std::string method;
    std::string target;
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;
};

struct FakeAnswer {
    int status = 200;
    std::string body;
    bool hang = false; // keep the connection open without answering
    // When set, a server-sent event stream instead of `body`: each chunk written on its own, the
    // connection then closed, or held open without end when `hold_open`.
    std::vector<std::string> chunks{};
    bool hold_open = false;
};

class FakeHttp {
public:
    using Handler = std::function<FakeAnswer(const FakeRequest&)>;
    explicit FakeHttp(Handler handler);
    ~FakeHttp();
    FakeHttp(const FakeHttp&) = delete;
    FakeHttp& operator=(const FakeHttp&) = delete;

    std::uint16_t port() const { return port_; }
    std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::vector<FakeRequest> requests() const;

private:
    void serve();
    void answer(int fd);

    Handler handler_;
    int listen_fd_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mu_;
    std::vector<FakeRequest> seen_;
    std::vector<int> hung_;
    std::thread thread_;
};

// A port on 127.0.0.1 where nothing listens (bound, then closed).
std::uint16_t closed_port();

} // namespace orvex::test
