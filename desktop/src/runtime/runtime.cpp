/*
 * Runs coroutine tasks on a shared Asio thread pool, each on its own strand, and blocking work on
 * dedicated threads. spawn posts a co_spawn onto a new strand with its completion bound to a
 * cancellation slot. The returned handle emits terminal cancellation on that strand and reports
 * completion. Blocking threads sit in a locked list that is pruned when a new thread starts and
 * fully joined by stop(), which the destructor also calls.
 */
#include "runtime/runtime.h"

#include <atomic>
#include <list>
#include <mutex>
#include <thread>

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>

#include "core/logging.h"

namespace asio = boost::asio;

namespace orvex::platform {
namespace {

struct BlockingThread {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
};

} // namespace

struct TaskHandle::State {
    asio::strand<asio::thread_pool::executor_type> strand;
    asio::cancellation_signal signal; // touched on the strand only
    std::atomic<bool> finished{false};
    explicit State(asio::thread_pool& pool) : strand(asio::make_strand(pool)) {}
};

// The signal is only touched on the strand, so the emission is posted there; a default handle does
// nothing.
void TaskHandle::cancel() const {
    if (!state_) return;
    asio::post(state_->strand, [s = state_] { s->signal.emit(asio::cancellation_type::terminal); });
}

bool TaskHandle::finished() const {
    // A default handle, with no state, counts as finished.
    return !state_ || state_->finished.load();
}

struct Runtime::Impl {
    asio::thread_pool pool;
    std::mutex blocking_mutex;
    std::list<BlockingThread> blocking; // finished ones are joined when the next one starts
    explicit Impl(unsigned threads) : pool(threads) {}
};

Runtime::Runtime(unsigned threads) : impl_(std::make_unique<Impl>(threads)) {}

Runtime::~Runtime() {
    stop();
}

Executor Runtime::executor() {
    return impl_->pool.get_executor();
}

void Runtime::start_blocking(std::move_only_function<void()> fn) {
    std::lock_guard lock(impl_->blocking_mutex);
    // Only threads whose flag is set are joined here, so starting new work never waits on running
    // work.
    for (auto it = impl_->blocking.begin(); it != impl_->blocking.end();) {
        if (!it->done->load()) {
            ++it;
            continue;
        }
        it->thread.join();
        it = impl_->blocking.erase(it);
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    impl_->blocking.push_back({std::thread([fn = std::move(fn), done]() mutable {
                                   fn();
                                   done->store(true);
                               }),
                               done});
}

void Runtime::stop() {
    impl_->pool.stop();
    impl_->pool.join();
    std::list<BlockingThread> running;
    {
        std::lock_guard lock(impl_->blocking_mutex);
        // The list is swapped out under the lock so that the joins below do not hold the mutex.
        running.swap(impl_->blocking);
    }
    for (auto& t : running)
        t.thread.join();
}

TaskHandle Runtime::spawn(std::string name, std::function<Task<void>()> body) {
    auto state = std::make_shared<TaskHandle::State>(impl_->pool);
    // finished is set even when an exception ended the task. Cancellation (operation_aborted) is
    // not logged; other exceptions are logged with the task's name.
    auto on_done = [state, name = std::move(name)](std::exception_ptr error) {
        state->finished = true;
        if (!error) return;
        try {
            std::rethrow_exception(error);
        } catch (const boost::system::system_error& e) {
            if (e.code() != asio::error::operation_aborted)
                log::get(log::platform).error("task {} ended: {}", name, e.what());
        } catch (const std::exception& e) {
            log::get(log::platform).error("task {} ended: {}", name, e.what());
        }
    };
    // co_spawn is issued from the strand so that the slot is bound where cancel() later emits.
    asio::post(
        state->strand, [state, body = std::move(body), on_done = std::move(on_done)]() mutable {
            asio::co_spawn(state->strand, body(),
                           asio::bind_cancellation_slot(state->signal.slot(), std::move(on_done)));
        });
    return TaskHandle(state);
}

} // namespace orvex::platform
