/*
 * Binds a listening socket on the loopback address, runs an accept loop on a one-thread
 * io_context, and starts one counted coroutine per accepted connection that hands the socket to
 * the HTTP session. A four-thread pool is shared with the sessions through ServerContext for
 * blocking work. The accept loop stops taking connections while the open count is at the
 * configured maximum, and it backs off after accept errors. run_server returns only after io.run()
 * ends and the pool is joined.
 */
#include "net/server.h"

#include <spdlog/spdlog.h>

#include "agents/runtime/runtime_loop.h"
#include "net/beast.h"
#include "schedules/firing_loop.h"

namespace orvex::net {
namespace {

// Completion handler of each session's co_spawn: a session that ends by throwing a std::exception
// is logged at debug level. A normal end passes a null pointer and logs nothing.
void log_session_end(std::exception_ptr e) {
    if (!e) return;
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        spdlog::debug("connection ended: {}", ex.what());
    }
}

// After a failed accept (out of descriptors, mostly) the next try waits this long: the pending
// connection stays queued, so trying again at once would only spin.
constexpr auto kAcceptBackoff = std::chrono::milliseconds(100);

// Holds one of the connection slots for the life of a session.
asio::awaitable<void> counted_session(tcp::socket socket, ServerContext& ctx) {
    // accept_loop and every session run on the single I/O thread, so this plain counter is read
    // and changed from one thread only. Release decrements it on any exit from the session,
    // including one by exception.
    ++ctx.open_connections;
    struct Release {
        ServerContext& ctx;
        ~Release() { --ctx.open_connections; }
    } release{ctx};
    co_await run_http_session(std::move(socket), ctx);
}

asio::awaitable<void> pause(asio::steady_timer& timer, std::chrono::milliseconds how_long) {
    timer.expires_after(how_long);
    beast::error_code ec;
    co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
}

asio::awaitable<void> accept_loop(tcp::acceptor& acceptor, ServerContext& ctx) {
    asio::steady_timer timer(acceptor.get_executor());
    bool failing = false; // one log line per run of failures, one when accepting again
    bool full = false;
    for (;;) {
        // At the limit no accept is issued, so new connections wait in the listen backlog. The
        // count is checked again every kAcceptBackoff.
        if (ctx.open_connections >= ctx.app.options.max_connections) {
            if (!full) spdlog::warn("{} connections open: new ones wait", ctx.open_connections);
            full = true;
            co_await pause(timer, kAcceptBackoff);
            continue;
        }
        full = false;
        beast::error_code ec;
        auto socket = co_await acceptor.async_accept(asio::redirect_error(asio::use_awaitable, ec));
        // operation_aborted means the acceptor was closed or cancelled, which ends the loop for
        // good.
        if (ec == asio::error::operation_aborted) co_return;
        if (ec) {
            if (!failing)
                spdlog::warn("accept failed: {}; retrying every {} ms", ec.message(),
                             kAcceptBackoff.count());
            failing = true;
            co_await pause(timer, kAcceptBackoff);
            continue;
        }
        if (failing) spdlog::info("accepting connections again");
        failing = false;
        // Turns off Nagle batching so small replies and live frames go out at once. A failure here
        // is ignored, because ec is not checked before the next use.
        socket.set_option(tcp::no_delay(true), ec);
        asio::co_spawn(acceptor.get_executor(), counted_session(std::move(socket), ctx),
                       log_session_end);
    }
}

} // namespace

std::expected<void, std::string>
run_server(App& app, const std::function<void(std::uint16_t)>& on_listening) {
    asio::io_context io(1); // one I/O thread: the live sessions rely on it
    asio::thread_pool workers(4);
    ServerContext ctx{app, workers};
    tcp::acceptor acceptor(io);
    beast::error_code ec;
    // Only the loopback interface is bound, so only local clients can connect.
    const tcp::endpoint ep(asio::ip::make_address_v4("127.0.0.1"), app.options.port);
    acceptor.open(ep.protocol(), ec);
    // reuse_address lets a restart bind the port again while old connections to it are still in
    // TIME_WAIT.
    if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor.bind(ep, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        return std::unexpected("cannot listen on 127.0.0.1:" + std::to_string(app.options.port) +
                               ": " + ec.message());
    }
    // With port 0 the system picks a free port, so the real one is read back before on_listening
    // reports it.
    app.port = acceptor.local_endpoint().port();
    asio::co_spawn(io, accept_loop(acceptor, ctx), asio::detached);
    if (app.firing) schedules::spawn_firing_loop(io, *app.firing);
    if (app.agent_runtime) agents::spawn_agent_loop(io, *app.agent_runtime);
    on_listening(app.port);
    io.run();
    // The pool's threads are waited for only after the I/O loop has stopped.
    workers.join();
    return {};
}

} // namespace orvex::net
