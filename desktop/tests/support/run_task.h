// Runs one coroutine on a runtime and waits for its result (tests only).
#pragma once

#include <future>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include "runtime/runtime.h"

namespace orvex::testing {

template <class T> T run_task(platform::Runtime& runtime, platform::Task<T> task) {
    return boost::asio::co_spawn(runtime.executor(), std::move(task), boost::asio::use_future)
        .get();
}

} // namespace orvex::testing
