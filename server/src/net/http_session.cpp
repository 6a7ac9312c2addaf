// One keep-alive HTTP connection: guards, body limits, dispatch to the router or the console
// files, and hand-over to the live channel transports.
#include <algorithm>
#include <array>
#include <cctype>

#include <spdlog/spdlog.h>

#include "auth/peer.h"
#include "http/guard.h"
#include "net/beast.h"
#include "uploads/uploads_repo.h"

namespace orvex::net {
namespace {

constexpr std::uint64_t kMaxBodyAnyRoute = 64ULL << 20;
constexpr std::uint64_t kMaxJsonBody = 2ULL << 20;
constexpr auto kIdleTimeout = std::chrono::seconds(60);
constexpr std::size_t kMaxHeaderBytes = 32 * 1024;

constexpr std::uint64_t kMaxChatBody = 1ULL << 20;
// Room for the multipart framing around the largest accepted file.
constexpr std::uint64_t kMaxUploadBody = uploads::kMaxUploadBytes + (64ULL << 10);

std::uint64_t body_limit_for(std::string_view target) {
    const auto path = target.substr(0, target.find('?'));
    if (path == "/api/orvex/uploads") return kMaxUploadBody;
    if (path == "/api/orvex/chat" || path.starts_with("/api/orvex/chat/")) return kMaxChatBody;
    return kMaxJsonBody;
}

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool is_path(std::string_view target, std::string_view path) {
    return target.substr(0, target.find('?')) == path;
}

// False when the answer could not be written (reset, or the client stopped reading): the session
// must end then, or its socket and any open file stay held.
asio::awaitable<bool> send(beast::tcp_stream& stream, const http::Response& r,
                           const BeastRequest& req, bool keep_alive) {
    beast::error_code ec;
    stream.expires_after(kWriteTimeout);
    auto fill = [&](auto& res) {
        res.version(req.version());
        res.result(static_cast<unsigned>(r.status));
        res.keep_alive(keep_alive);
        for (const auto& [k, v] : r.headers)
            res.set(k, v);
        for (const auto& [k, v] : http::cors_headers(req[bhttp::field::origin]))
            res.set(k, v);
    };
    if (r.file && req.method() != bhttp::verb::head) {
        bhttp::response<bhttp::file_body> res;
        res.body().open(r.file->c_str(), beast::file_mode::scan, ec);
        if (ec)
            co_return co_await send(stream, http::Response::error(404, "Not found"), req, false);
        fill(res);
        res.prepare_payload();
        co_await bhttp::async_write(stream, res, asio::redirect_error(asio::use_awaitable, ec));
        co_return !ec;
    }
    bhttp::response<bhttp::string_body> res;
    fill(res);
    res.body() = req.method() == bhttp::verb::head ? std::string{} : r.body;
    res.prepare_payload();
    co_await bhttp::async_write(stream, res, asio::redirect_error(asio::use_awaitable, ec));
    co_return !ec;
}

// Host and Origin checks, before the body is read.
std::optional<http::Response> refuse(const BeastRequest& h, std::uint16_t port) {
    if (auto bad = http::check_host(h[bhttp::field::host], port))
        return http::Response::error(403, *bad);
    if (auto bad = http::check_origin(h[bhttp::field::origin], port)) {
        return http::Response::error(403, *bad);
    }
    return std::nullopt;
}

http::Response handle(App& app, http::Request& req) {
    if (req.method == "OPTIONS") return http::Response::no_content();
    if (auto routed = app.router.dispatch(req)) return std::move(*routed);
    if (req.path.starts_with("/api/") || req.path == "/api") {
        return http::Response::error(404, "No such endpoint");
    }
    if (req.method != "GET" && req.method != "HEAD") {
        return http::Response::error(405, "Method not allowed");
    }
    return app.statics.serve(req);
}

// A request Beast could not parse is answered (then closed) rather than dropped silently; a
// connection that ended or timed out gets nothing.
std::optional<http::Response> answer_for_read_error(const beast::error_code& ec) {
    if (ec == bhttp::error::header_limit)
        return http::Response::error(431, "Request header too large");
    if (ec == bhttp::error::body_limit) return http::Response::error(413, "Request body too large");
    if (ec == bhttp::error::end_of_stream || ec == bhttp::error::partial_message)
        return std::nullopt;
    if (ec.category() == beast::http::make_error_code(bhttp::error::bad_target).category()) {
        return http::Response::error(400, "Malformed request");
    }
    return std::nullopt;
}

struct ReadOutcome {
    std::optional<BeastRequest> request;
    std::optional<http::Response> early; // answered before the body (then close)
};

// Looked up once per connection: the owner of a loopback client socket does not change.
bool from_other_account(const tcp::socket& socket) {
    beast::error_code ec;
    const auto local = socket.local_endpoint(ec);
    if (ec) return true;
    const auto remote = socket.remote_endpoint(ec);
    if (ec) return true;
    return !auth::is_own_peer({local.address().to_string(), local.port()},
                              {remote.address().to_string(), remote.port()});
}

asio::awaitable<ReadOutcome> read_request(beast::tcp_stream& stream, beast::flat_buffer& buffer,
                                          ServerContext& ctx, bool foreign) {
    bhttp::request_parser<bhttp::string_body> parser;
    parser.header_limit(kMaxHeaderBytes);
    parser.body_limit(kMaxBodyAnyRoute);
    beast::error_code ec;
    stream.expires_after(kIdleTimeout);
    co_await bhttp::async_read_header(stream, buffer, parser,
                                      asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return ReadOutcome{{}, answer_for_read_error(ec)};
    if (foreign) co_return ReadOutcome{{}, http::Response::error(403, auth::kForeignPeerError)};
    if (auto r = refuse(parser.get(), ctx.app.port)) co_return ReadOutcome{{}, std::move(r)};
    const auto limit = body_limit_for(parser.get().target());
    if (parser.content_length() && *parser.content_length() > limit) {
        co_return ReadOutcome{{}, http::Response::error(413, "Request body too large")};
    }
    parser.body_limit(limit);
    co_await bhttp::async_read(stream, buffer, parser,
                               asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return ReadOutcome{{}, answer_for_read_error(ec)};
    co_return ReadOutcome{parser.release(), std::nullopt};
}

} // namespace

std::optional<http::Request> to_request(const BeastRequest& req) {
    auto split = http::split_target(req.target());
    if (!split) return std::nullopt;
    http::Request out;
    out.method = std::string(req.method_string());
    out.path = std::move(split->path);
    out.query = std::move(split->query);
    for (const auto& field : req)
        out.headers[lower(field.name_string())] = std::string(field.value());
    out.body = req.body();
    return out;
}

asio::awaitable<void> run_http_session(tcp::socket socket, ServerContext& ctx) {
    const bool foreign = from_other_account(socket);
    beast::tcp_stream stream(std::move(socket));
    beast::flat_buffer buffer;
    bool answered_early = false;
    for (;;) {
        auto in = co_await read_request(stream, buffer, ctx, foreign);
        if (in.early) {
            BeastRequest dummy;
            answered_early = co_await send(stream, *in.early, dummy, false);
            break;
        }
        if (!in.request) break;
        auto& breq = *in.request;
        stream.expires_never();
        if (beast::websocket::is_upgrade(breq) && is_path(breq.target(), "/ws")) {
            co_await run_websocket(std::move(stream), std::move(breq), ctx);
            co_return;
        }
        if (breq.method() == bhttp::verb::get &&
            is_path(breq.target(), "/api/orvex/events/stream")) {
            co_await run_event_stream(stream, breq, ctx);
            co_return;
        }
        auto req = to_request(breq);
        // g++ 12 miscompiles co_await inside a conditional expression: keep it a statement.
        http::Response res = http::Response::error(400, "Malformed request target");
        if (req && req->path == "/api/orvex/version") {
            // Answered on the I/O thread: health probes must not wait behind password hashing.
            res = handle(ctx.app, *req);
        } else if (req) {
            res = co_await on_workers(ctx, [&] { return handle(ctx.app, *req); });
        }
        spdlog::debug("{} {} -> {}", std::string(breq.method_string()), req ? req->path : "?",
                      res.status);
        const bool sent = co_await send(stream, res, breq, breq.keep_alive());
        if (!sent) co_return;
        if (!breq.keep_alive()) break;
    }
    beast::error_code ec;
    stream.socket().shutdown(tcp::socket::shutdown_send, ec);
    if (answered_early) {
        // The client may still be sending the body we refused: read and drop it (bounded), since
        // closing with unread data resets the connection before the client reads our answer.
        std::array<char, 16384> sink;
        std::size_t drained = 0;
        stream.expires_after(std::chrono::seconds(2));
        while (drained < (16U << 20)) {
            const std::size_t n = co_await stream.async_read_some(
                asio::buffer(sink), asio::redirect_error(asio::use_awaitable, ec));
            if (ec) break;
            drained += n;
        }
    }
}

} // namespace orvex::net
