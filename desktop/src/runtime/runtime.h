// The asynchronous runtime: a small Asio thread pool that runs coroutines, each task on a
// strand of its own, cancellable through its handle; and the threads of blocking work, which
// the runtime owns and joins when it stops.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

namespace orvex::platform {

template <class T> using Task = boost::asio::awaitable<T>;
using Executor = boost::asio::any_io_executor;

class TaskHandle {
public:
    TaskHandle() = default;
    // Asks the task to stop at its next suspension point; returns at once.
    void cancel() const;
    bool finished() const;

    struct State;
    explicit TaskHandle(std::shared_ptr<State> state) : state_(std::move(state)) {}

private:
    std::shared_ptr<State> state_;
};

class Runtime {
public:
    explicit Runtime(unsigned threads = 2);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Runs body() as a task; an exception that ends it is logged with the task's name.
    TaskHandle spawn(std::string name, std::function<Task<void>()> body);
    Executor executor();
    // Runs fn on a thread of its own, beside the pool (see run_blocking.h). fn must not throw.
    void start_blocking(std::move_only_function<void()> fn);
    // Stops the pool and joins its threads, then joins the blocking threads still running;
    // pending tasks are dropped.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvex::platform
