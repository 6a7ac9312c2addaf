// Blocking work (dialog answers, file writes, libcurl transfers, installers) awaited from a
// coroutine: the callable runs on a thread of its own, owned by the runtime, and the awaiting
// coroutine resumes on its own executor with the result. Runtime::stop() joins the thread.
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "runtime/runtime.h"

namespace orvex::platform {

template <class R> struct BlockingSignature { using type = void(R); };
template <> struct BlockingSignature<void> { using type = void(); };

// fn must not throw: errors are values (std::expected).
template <class F, class R = std::invoke_result_t<F&>>
Task<R> run_blocking(Runtime& runtime, F fn) {
    using Signature = typename BlockingSignature<R>::type;
    auto initiate = [&runtime, fn = std::move(fn)](auto handler) mutable {
        runtime.start_blocking([fn = std::move(fn), handler = std::move(handler)]() mutable {
            auto executor = boost::asio::get_associated_executor(handler);
            if constexpr (std::is_void_v<R>) {
                fn();
                boost::asio::post(executor, [h = std::move(handler)]() mutable { std::move(h)(); });
            } else {
                boost::asio::post(executor, [h = std::move(handler), value = fn()]() mutable {
                    std::move(h)(std::move(value));
                });
            }
        });
    };
    co_return co_await boost::asio::async_initiate<const boost::asio::use_awaitable_t<>, Signature>(
        std::move(initiate), boost::asio::use_awaitable);
}

} // namespace orvex::platform
