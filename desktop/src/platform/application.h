// Our thin web-view application framework: facilities registered in order, a setup hook run
// when the event loop is ready, run events, windows looked up by label, the async runtime.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/app_config.h"
#include "core/window.h"
#include "runtime/runtime.h"
#include "runtime/single_instance.h"

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitWebView WebKitWebView;

namespace orvex::platform {

enum class RunEventKind { exit_requested, exit, window_focused };
struct RunEvent {
    RunEventKind kind;
    std::string window_label; // for window events
};

class Application {
public:
    explicit Application(const config::AppConfig& config);
    ~Application();

    // Builder: facilities in the order they are registered (the order is logged at debug).
    void add_facility(std::string name);
    void set_single_instance(std::string key, std::function<void(SecondLaunch)> on_second_launch);
    // Called for every web view before its first load (bridge, scheme, page scripts).
    void on_web_view_created(
        std::function<void(WebKitWebContext*, WebKitWebView*, const std::string& label)> hook);
    void set_setup(std::function<std::expected<void, std::string>()> setup);

    Runtime& runtime();
    // Window requests for a label, usable from any thread; a missing window makes them no-ops.
    std::shared_ptr<WindowOps> window(std::string label);
    // Exit path: exit requested, loop ends, exit, process ends with `code`.
    void request_exit(int code = 0);

    // Creates the configured windows, runs the setup hook, then the event loop. Never returns.
    [[noreturn]] void run(std::function<void(const RunEvent&)> on_event);

    struct Impl; // public so that the GTK callbacks in the .cpp can name it

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace orvex::platform
