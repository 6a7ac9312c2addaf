// The one crossing to the GTK main thread: every window call runs there.
#pragma once

#include <functional>

namespace orvex::platform {

// Runs fn on the main loop's thread: at once when called there, else queued.
void post_to_ui(std::function<void()> fn);

} // namespace orvex::platform
