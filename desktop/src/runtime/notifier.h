// A wake-up with a single stored permit: a notification sent while nobody waits is kept,
// and several such notifications collapse into one.
#pragma once

#include <chrono>
#include <memory>

#include "runtime/runtime.h"

namespace orvex::platform {

class Notifier {
public:
    Notifier();
    // From any thread.
    void notify();
    // Waits until a notification or the timeout; true when a notification ended the wait.
    // A cancelled task leaves by an exception (operation_aborted).
    Task<bool> wait_for(std::chrono::steady_clock::duration timeout);

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace orvex::platform
