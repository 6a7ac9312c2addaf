/*
 * Checks whether the local server answers over plain HTTP. An http address is split into host,
 * port and request path, and one coroutine resolves it, connects, sends a GET and reads only the
 * response header, turning every failure into an empty result. probe_health asks the version
 * address and accepts any 2xx. wait_for_health repeats that probe with a pause between tries until
 * it succeeds or its deadline has passed, logging the elapsed time. All waiting happens on the
 * calling coroutine's executor.
 */
#include "runtime/health.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>

#include "core/logging.h"
#include "core/text.h"
#include "core/url.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace orvex::sidecar {
namespace {

struct Target {
    std::string host, port, path;
};

std::optional<Target> parse_http_url(std::string_view url) {
    const auto parts = split_url(url);
    if (!parts || parts->scheme != "http" || !parts->has_authority) return std::nullopt;
    Target t;
    t.host = std::string(parts->host);
    t.port = parts->has_port ? std::string(parts->port) : "80";
    t.path = parts->path.empty() ? "/" + std::string(parts->query)
                                 : std::string(parts->path) + std::string(parts->query);
    if (t.host.empty() || t.port.empty()) return std::nullopt;
    return t;
}

// as_tuple hands each awaited operation's error code back beside its result instead of throwing,
// so each step below can end with nullopt.
constexpr auto no_throw = asio::as_tuple(asio::use_awaitable);

} // namespace

platform::Task<std::optional<unsigned>> http_get_status(std::string url, milliseconds timeout) {
    auto target = parse_http_url(url);
    if (!target) co_return std::nullopt;
    auto ex = co_await asio::this_coro::executor;
    asio::ip::tcp::resolver resolver(ex);
    beast::tcp_stream stream(ex);
    stream.expires_after(timeout);
    // The stream's expiry only governs operations on the stream. Resetting it to this fixed point
    // after resolving makes connect, write and header read share what is left of the one limit
    // rather than each getting a fresh timeout.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto [rec, endpoints] = co_await resolver.async_resolve(target->host, target->port, no_throw);
    if (rec) co_return std::nullopt;
    stream.expires_at(deadline);
    auto [cec, ep] = co_await stream.async_connect(endpoints, no_throw);
    if (cec) co_return std::nullopt;
    http::request<http::empty_body> req{http::verb::get, target->path, 11};
    req.set(http::field::host, target->host + ":" + target->port);
    req.set(http::field::user_agent, "orvex-desktop-health");
    auto [wec, written] = co_await http::async_write(stream, req, no_throw);
    if (wec) co_return std::nullopt;
    beast::flat_buffer buffer;
    http::response_parser<http::empty_body> parser;
    parser.skip(true); // status only; the body is not read
    auto [hec, read] = co_await http::async_read_header(stream, buffer, parser, no_throw);
    if (hec) co_return std::nullopt;
    beast::error_code ignored;
    // The status is already in hand, so a shutdown error does not matter.
    stream.socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    co_return parser.get().result_int();
}

platform::Task<bool> probe_health(const std::string& base_url, milliseconds timeout) {
    auto status = co_await http_get_status(base_url + "/api/orvex/version", timeout);
    // A missing status, or e.g. 304 or 503, gives false.
    co_return status&&* status >= 200 && *status <= 299;
}

platform::Task<bool> wait_for_health(std::string base_url, std::chrono::nanoseconds deadline,
                                     HealthTiming timing) {
    const auto start = std::chrono::steady_clock::now();
    asio::steady_timer pause(co_await asio::this_coro::executor);
    for (;;) {
        const auto elapsed = std::chrono::steady_clock::now() - start;
        // With default timing each failed round takes up to 800 ms plus a 200 ms pause. A probe
        // started just before the deadline can therefore finish up to a request timeout after it.
        if (elapsed >= deadline) {
            log::get(log::shell)
                .warn("Orvex server NOT healthy after {}", format_duration(elapsed));
            co_return false;
        }
        if (co_await probe_health(base_url, timing.request_timeout)) {
            log::get(log::shell)
                .info("Orvex server healthy after {}",
                      format_duration(std::chrono::steady_clock::now() - start));
            co_return true;
        }
        // One timer is reused; only a failed probe leads to a pause.
        pause.expires_after(timing.retry_pause);
        co_await pause.async_wait(asio::use_awaitable);
    }
}

} // namespace orvex::sidecar
