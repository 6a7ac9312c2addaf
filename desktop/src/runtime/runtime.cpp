#include "platform/runtime.h"

#include <atomic>

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>

#include "logging.h"

namespace asio = boost::asio;

namespace orvex::platform {

struct TaskHandle::State {
    asio::strand<asio::thread_pool::executor_type> strand;
    asio::cancellation_signal signal; // touched on the strand only
    std::atomic<bool> finished{false};
    explicit State(asio::thread_pool& pool) : strand(asio::make_strand(pool)) {}
};

void TaskHandle::cancel() const {
    if (!state_) return;
    asio::post(state_->strand, [s = state_] { s->signal.emit(asio::cancellation_type::terminal); });
}

bool TaskHandle::finished() const { return !state_ || state_->finished.load(); }

struct Runtime::Impl {
    asio::thread_pool pool;
    explicit Impl(unsigned threads) : pool(threads) {}
};

Runtime::Runtime(unsigned threads) : impl_(std::make_unique<Impl>(threads)) {}

Runtime::~Runtime() { stop(); }

Executor Runtime::executor() { return impl_->pool.get_executor(); }

void Runtime::stop() {
    impl_->pool.stop();
    impl_->pool.join();
}

TaskHandle Runtime::spawn(std::string name, std::function<Task<void>()> body) {
    auto state = std::make_shared<TaskHandle::State>(impl_->pool);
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
    asio::post(state->strand, [state, body = std::move(body), on_done = std::move(on_done)]() mutable {
        asio::co_spawn(state->strand, body(), asio::bind_cancellation_slot(state->signal.slot(), std::move(on_done)));
    });
    return TaskHandle(state);
}

} // namespace orvex::platform
