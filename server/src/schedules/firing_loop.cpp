/*
 * Runs a coroutine on the io_context that ticks the firing, sleeps until the hinted time and
 * repeats until its timer is cancelled.
 */
#include "schedules/firing_loop.h"

#include <algorithm>
#include <chrono>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <spdlog/spdlog.h>

namespace orvex::schedules {
namespace {

namespace asio = boost::asio;

constexpr std::int64_t kMaxWaitMs = 500;

asio::awaitable<void> firing_loop(Firing& firing) {
    asio::steady_timer timer(co_await asio::this_coro::executor);
    for (;;) {
        // A failed tick is logged, and the loop carries on.
        if (auto fired = firing.tick(); !fired) spdlog::warn("schedules: {}", fired.error());
        const auto hint = firing.wait_hint().value_or(kMaxWaitMs);
        timer.expires_after(
            std::chrono::milliseconds(std::clamp<std::int64_t>(hint, 10, kMaxWaitMs)));
        boost::system::error_code ec;
        co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
        // Only cancellation ends the loop; other timer errors fall through to the next tick.
        if (ec == asio::error::operation_aborted) co_return;
    }
}

} // namespace

void spawn_firing_loop(asio::io_context& io, Firing& firing) {
    asio::co_spawn(io, firing_loop(firing), asio::detached);
}

} // namespace orvex::schedules
