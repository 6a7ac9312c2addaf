#include "runtime/notifier.h"

#include <mutex>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace asio = boost::asio;

namespace orvex::platform {

struct Notifier::State {
    std::mutex mutex;
    bool permit = false;
    bool woken = false;
    // Weak: the waiting task's frame owns the timer, so that it never outlives its io_context
    // when the runtime drops the task.
    std::weak_ptr<asio::steady_timer> waiter;
};

Notifier::Notifier() : state_(std::make_shared<State>()) {}

void Notifier::notify() {
    std::lock_guard lock(state_->mutex);
    auto timer = state_->waiter.lock();
    if (timer) {
        state_->woken = true;
        // The timer belongs to the waiting task's executor: cancel it there.
        asio::post(timer->get_executor(), [w = state_->waiter] {
            if (auto t = w.lock()) t->cancel();
        });
    } else {
        state_->permit = true;
    }
}

Task<bool> Notifier::wait_for(std::chrono::steady_clock::duration timeout) {
    auto timer = std::make_shared<asio::steady_timer>(co_await asio::this_coro::executor, timeout);
    {
        std::lock_guard lock(state_->mutex);
        if (state_->permit) {
            state_->permit = false;
            co_return true;
        }
        state_->waiter = timer;
        state_->woken = false;
    }
    auto [ec] = co_await timer->async_wait(asio::as_tuple(asio::use_awaitable));
    bool kicked = false;
    {
        std::lock_guard lock(state_->mutex);
        state_->waiter.reset();
        kicked = state_->woken;
        state_->woken = false;
    }
    if (!kicked && ec == asio::error::operation_aborted)
        throw boost::system::system_error(asio::error::operation_aborted);
    co_return kicked;
}

} // namespace orvex::platform
