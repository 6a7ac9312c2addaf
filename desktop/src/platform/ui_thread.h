// The one crossing to the GTK main thread: every window call runs there, and code on any other
// thread (or code that must wait for the loop) gets there through these two calls only.
#pragma once

#include <functional>

namespace orvex::platform {

// Runs fn on the main loop's thread: at once when called there, else queued.
void post_to_ui(std::function<void()> fn);

// Queues fn for the main loop's first idle moment, also when called on the main thread: it runs
// only once the loop is running.
void post_to_ui_when_idle(std::function<void()> fn);

} // namespace orvex::platform
