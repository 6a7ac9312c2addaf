// The main window as the shell's logic sees it: requests that are queued to the UI thread,
// each doing nothing when there is no window labelled "main" at the moment it runs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvex {

class WindowOps {
public:
    virtual ~WindowOps() = default;
    virtual bool exists() = 0;
    virtual void eval(std::string script) = 0;
    virtual void show() = 0;
    virtual void unminimize() = 0;
    virtual void focus() = 0;
};

// An absolute URL in normalised form ("http://127.0.0.1:9090" -> "http://127.0.0.1:9090/"),
// or none when the text is not one.
std::optional<std::string> normalize_url(std::string_view text);

// "window.location.replace('<url>')" for a URL that parses, none otherwise.
std::optional<std::string> navigation_script(std::string_view address);

// The script that replaces the page's body with the start-up error page.
std::string_view startup_error_script();

void navigate_window_to(WindowOps& window, std::string_view address);
void render_startup_error(WindowOps& window);

} // namespace orvex
