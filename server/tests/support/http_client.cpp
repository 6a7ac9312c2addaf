/*
 * Provides blocking loopback clients for the server tests. send opens a new connection for each
 * request with Boost.Beast, asks the server to close after replying, and returns the status,
 * lower-cased headers and body. Client adds a JSON content type and an optional bearer token on
 * top of send. SseStream writes a raw GET and reads the stream itself through a duplicated
 * descriptor with poll-bounded reads. WsClient drives a Beast websocket and bounds each read by
 * running its io_context for the timeout.
 */
#include "support/http_client.h"

#include <poll.h>
#include <unistd.h>

#include <stdexcept>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

namespace orvex::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = beast::http;
using tcp = asio::ip::tcp;

nlohmann::json HttpResponse::json() const {
    // Parsing without exceptions turns a non-JSON body into a discarded value instead of throwing.
    return nlohmann::json::parse(body, nullptr, false);
}

std::string HttpResponse::header(const std::string& lower_name) const {
    auto it = headers.find(lower_name);
    return it == headers.end() ? std::string{} : it->second;
}

HttpResponse send(std::uint16_t port, const HttpRequest& req) {
    asio::io_context io;
    beast::tcp_stream stream(io);
    stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    bhttp::request<bhttp::string_body> r{bhttp::string_to_verb(req.method), req.target, 11};
    // Host defaults to the loopback address and port unless the request sets its own.
    r.set(bhttp::field::host, req.host.value_or("127.0.0.1:" + std::to_string(port)));
    for (const auto& [k, v] : req.headers)
        r.set(k, v);
    r.body() = req.body;
    // Content-Length is set whenever there is a body, and always for POST and PUT, even when
    // empty. Other bodiless requests go out without it.
    if (!req.body.empty() || req.method == "POST" || req.method == "PUT") r.prepare_payload();
    r.keep_alive(false);
    bhttp::write(stream, r);
    beast::flat_buffer buf;
    bhttp::response_parser<bhttp::string_body> parser;
    // 64U << 20 allows bodies of up to 67,108,864 bytes.
    parser.body_limit(64U << 20);
    // A HEAD answer may announce a length but carries no body, so the parser is told to skip
    // reading one.
    if (req.method == "HEAD") parser.skip(true);
    beast::error_code ec;
    bhttp::read(stream, buf, parser, ec);
    // end_of_stream is tolerated because keep_alive(false) has the server close the connection
    // after its reply.
    if (ec && ec != bhttp::error::end_of_stream)
        throw std::runtime_error("read failed: " + ec.message());
    HttpResponse out;
    auto res = parser.release();
    out.status = static_cast<int>(res.result_int());
    for (const auto& f : res) {
        std::string name(f.name_string());
        for (auto& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        out.headers[name] = std::string(f.value());
    }
    out.body = res.body();
    return out;
}

HttpResponse Client::raw(const std::string& method, const std::string& target,
                         const std::string& body) const {
    // Every request carries a JSON content type, including GET and DELETE with empty bodies.
    HttpRequest req{method, target, body, {{"Content-Type", "application/json"}}, std::nullopt};
    if (!token_.empty()) req.headers["Authorization"] = "Bearer " + token_;
    return send(port_, req);
}

HttpResponse Client::get(const std::string& t) const {
    return raw("GET", t, "");
}
HttpResponse Client::post(const std::string& t, const nlohmann::json& b) const {
    return raw("POST", t, b.dump());
}
HttpResponse Client::put(const std::string& t, const nlohmann::json& b) const {
    return raw("PUT", t, b.dump());
}
HttpResponse Client::del(const std::string& t) const {
    return raw("DELETE", t, "");
}

SseStream::SseStream(std::uint16_t port, const std::string& target,
                     const std::map<std::string, std::string>& headers) {
    asio::io_context io;
    tcp::socket sock(io);
    sock.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    std::string text = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                       "\r\nAccept: text/event-stream\r\n";
    for (const auto& [k, v] : headers)
        text += k + ": " + v + "\r\n";
    text += "\r\n";
    asio::write(sock, asio::buffer(text));
    // The descriptor is duplicated so it outlives sock and io, which are destroyed when the
    // constructor returns. Reads then use plain poll and read on fd_.
    fd_ = ::dup(sock.native_handle());
    for (;;) {
        auto end = buffer_.find("\r\n\r\n");
        if (end != std::string::npos) {
            head_ = buffer_.substr(0, end);
            // Event bytes that came in with the head stay in buffer_ for next().
            buffer_.erase(0, end + 4);
            break;
        }
        pollfd p{fd_, POLLIN, 0};
        char buf[4096];
        if (poll(&p, 1, 5000) <= 0)
            throw std::runtime_error("no answer to the event stream request");
        auto n = ::read(fd_, buf, sizeof buf);
        if (n <= 0) throw std::runtime_error("event stream closed before its header");
        buffer_.append(buf, static_cast<std::size_t>(n));
    }
    // The status is the three characters after "HTTP/1.1 ", at offsets 9 to 11 of the head.
    status_ = std::stoi(head_.substr(9, 3));
}

SseStream::~SseStream() {
    if (fd_ >= 0) ::close(fd_);
}

std::optional<SseEvent> SseStream::next(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // A block ends at a blank line, and only the LF form is recognised here.
        auto end = buffer_.find("\n\n");
        if (end != std::string::npos) {
            auto block = buffer_.substr(0, end);
            buffer_.erase(0, end + 2);
            SseEvent ev;
            std::size_t pos = 0;
            while (pos <= block.size()) {
                auto nl = block.find('\n', pos);
                auto line =
                    block.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
                if (line.starts_with("event: ")) ev.name = line.substr(7);
                // Several data lines in one block are joined with nothing between them.
                if (line.starts_with("data: ")) ev.data += line.substr(6);
                if (nl == std::string::npos) break;
                pos = nl + 1;
            }
            // Blocks without data, such as comment lines, are dropped and the next block is tried.
            if (!ev.data.empty()) return ev;
            continue;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fd_, POLLIN, 0};
        // The time left is recomputed on each round, so the whole call stays within timeout. A
        // timeout and a closed stream both return nullopt.
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return std::nullopt;
        char buf[8192];
        auto n = ::read(fd_, buf, sizeof buf);
        if (n <= 0) return std::nullopt;
        buffer_.append(buf, static_cast<std::size_t>(n));
    }
}

struct WsClient::Impl {
    asio::io_context io;
    beast::websocket::stream<tcp::socket> ws{io};
    beast::flat_buffer buffer;
};

WsClient::WsClient(std::uint16_t port, const std::string& target)
    : impl_(std::make_unique<Impl>()) {
    impl_->ws.next_layer().connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    impl_->ws.handshake("127.0.0.1:" + std::to_string(port), target);
}

WsClient::~WsClient() {
    beast::error_code ec;
    impl_->ws.next_layer().close(ec);
}

void WsClient::send_json(const nlohmann::json& frame) {
    impl_->ws.text(true);
    impl_->ws.write(asio::buffer(frame.dump()));
}

std::optional<nlohmann::json> WsClient::next(std::chrono::milliseconds timeout) {
    bool done = false;
    beast::error_code result;
    // Clears the previous message so the buffer holds only the one about to be read.
    impl_->buffer.consume(impl_->buffer.size());
    impl_->ws.async_read(impl_->buffer, [&](beast::error_code ec, std::size_t) {
        done = true;
        result = ec;
    });
    // restart is needed because an earlier run left the io_context stopped, and run_for would
    // otherwise return at once.
    impl_->io.restart();
    impl_->io.run_for(timeout);
    if (!done) {
        beast::error_code ec;
        // On timeout the pending read is cancelled and run lets its handler finish. This happens
        // before done and result, which the handler references, go out of scope.
        impl_->ws.next_layer().cancel(ec);
        impl_->io.restart();
        impl_->io.run();
        return std::nullopt;
    }
    if (result) return std::nullopt;
    // A non-JSON message comes back as a discarded json value, not as nullopt.
    return nlohmann::json::parse(beast::buffers_to_string(impl_->buffer.data()), nullptr, false);
}

std::optional<nlohmann::json> WsClient::next_of(const std::string& type,
                                                std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    // Each wait gets only the remaining time. A timeout or error from next ends the search at
    // once.
    while (std::chrono::steady_clock::now() < deadline) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        auto msg = next(left);
        if (!msg) return std::nullopt;
        if (msg->value("type", "") == type) return msg;
    }
    return std::nullopt;
}

} // namespace orvex::test
