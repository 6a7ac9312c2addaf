#pragma once
// Internal to net/: the Beast types the sessions share. Nothing outside net/ includes this.
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "app/app.h"

namespace orvex::net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using tcp = asio::ip::tcp;
using BeastRequest = bhttp::request<bhttp::string_body>;

// Every send gives up after this long: a client that stops reading cannot hold a session.
inline constexpr auto kWriteTimeout = std::chrono::seconds(15);

struct ServerContext {
    App& app;
    asio::thread_pool& workers;       // handlers run here: they block on SQLite and Argon2
    std::size_t open_connections = 0; // touched on the one I/O thread only
};

asio::awaitable<void> run_http_session(tcp::socket socket, ServerContext& ctx);

// Live channel transports; both take over the connection for good.
asio::awaitable<void> run_event_stream(beast::tcp_stream& stream, const BeastRequest& req,
                                       ServerContext& ctx);
asio::awaitable<void> run_websocket(beast::tcp_stream stream, BeastRequest req, ServerContext& ctx);

// Our transport-neutral request from Beast's; nullopt for an unreadable target.
std::optional<http::Request> to_request(const BeastRequest& req);

// Runs fn on the worker pool and resumes on the caller's executor.
template <class F> asio::awaitable<std::invoke_result_t<F>> on_workers(ServerContext& ctx, F fn) {
    co_return co_await asio::co_spawn(
        ctx.workers,
        [fn = std::move(fn)]() mutable -> asio::awaitable<std::invoke_result_t<F>> {
            co_return fn();
        },
        asio::use_awaitable);
}

} // namespace orvex::net
