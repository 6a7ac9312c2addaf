/*
 * Wires the agent runtime to an io_context. It builds loop hooks that send blocking jobs to a
 * two-thread pool, post loop jobs onto the io_context and merge repeated wakes into a single pump.
 * It then attaches the hooks to the runtime and starts a coroutine that ticks the runtime every
 * 200 ms until its timer wait is cancelled.
 */
#include "agents/runtime/runtime_loop.h"

#include <atomic>
#include <chrono>
#include <memory>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "util/time.h"

namespace orvex::agents {
namespace {

namespace asio = boost::asio;

constexpr std::chrono::milliseconds kTick{200};
constexpr std::size_t kCallers = 2; // concurrent LLM and MCP calls

asio::awaitable<void> tick_loop(AgentRuntime& runtime) {
    asio::steady_timer timer(co_await asio::this_coro::executor);
    for (;;) {
        runtime.tick(now_ms());
        timer.expires_after(kTick);
        boost::system::error_code ec;
        // redirect_error turns a cancelled wait into an error code instead of an exception; any
        // error other than operation_aborted just loops and ticks again.
        co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
        if (ec == asio::error::operation_aborted) co_return;
    }
}

} // namespace

void spawn_agent_loop(asio::io_context& io, AgentRuntime& runtime) {
    auto pool = std::make_shared<asio::thread_pool>(kCallers);
    // Many publishes in a row ask for one pump, not one each.
    auto pending = std::make_shared<std::atomic<bool>>(false);
    LoopHooks hooks;
    hooks.blocking = [pool](std::function<void()> job) { asio::post(*pool, std::move(job)); };
    hooks.on_loop = [&io](std::function<void()> job) { asio::post(io, std::move(job)); };
    hooks.wake = [&io, &runtime, pending] {
        // exchange returns the previous flag, so only the first wake since the last pump posts a
        // job; later wakes return until that job runs.
        if (pending->exchange(true)) return;
        asio::post(io, [&runtime, pending] {
            // The flag is cleared before pumping, so a publish that lands during the pump posts a
            // fresh pump instead of being lost.
            pending->store(false);
            runtime.pump(now_ms());
        });
    };
    runtime.attach(std::move(hooks));
    asio::co_spawn(io, tick_loop(runtime), asio::detached);
}

} // namespace orvex::agents
