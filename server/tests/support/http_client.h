#pragma once
// A small blocking client for the tests: plain HTTP, the event stream and the socket.
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace orvex::test {

struct HttpResponse {
    int status = 0;
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;
    nlohmann::json json() const;
    std::string header(const std::string& lower_name) const;
};

struct HttpRequest {
    std::string method = "GET";
    std::string target = "/";
    std::string body;
    std::map<std::string, std::string> headers;
    std::optional<std::string> host; // default "127.0.0.1:<port>"
};

HttpResponse send(std::uint16_t port, const HttpRequest& req);

// Requests with a JSON content type and an optional bearer token.
class Client {
public:
    explicit Client(std::uint16_t port, std::string token = {})
        : port_(port), token_(std::move(token)) {}
    void set_token(std::string token) { token_ = std::move(token); }
    HttpResponse get(const std::string& target) const;
    HttpResponse post(const std::string& target, const nlohmann::json& body) const;
    HttpResponse put(const std::string& target, const nlohmann::json& body) const;
    HttpResponse del(const std::string& target) const;
    HttpResponse raw(const std::string& method, const std::string& target,
                     const std::string& body) const;

private:
    std::uint16_t port_;
    std::string token_;
};

struct SseEvent {
    std::string name; // empty for unnamed messages
    std::string data;
};

class SseStream {
public:
    // Opens GET target; status() is the answer's status (200 when streaming).
    SseStream(std::uint16_t port, const std::string& target,
              const std::map<std::string, std::string>& headers = {});
    ~SseStream();
    int status() const { return status_; }
    const std::string& head() const { return head_; }
    // The next event block that carries data; nullopt on time-out or close.
    std::optional<SseEvent> next(std::chrono::milliseconds timeout = std::chrono::seconds(5));

private:
    int fd_ = -1;
    int status_ = 0;
    std::string head_;
    std::string buffer_;
};

class WsClient {
public:
    // Connects to target (with its query); throws on a refused handshake.
    WsClient(std::uint16_t port, const std::string& target);
    ~WsClient();
    void send_json(const nlohmann::json& frame);
    std::optional<nlohmann::json> next(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // The next message whose "type" equals type, skipping others.
    std::optional<nlohmann::json>
    next_of(const std::string& type, std::chrono::milliseconds timeout = std::chrono::seconds(5));

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvex::test
