/*
 * Hosts the desktop shell on GTK and WebKitGTK, with Application keeping its state in Impl.
 * Callers register facilities, a single-instance key, view hooks and a setup step, then call
 * run(). run() opens the display, settles the single-instance role and builds the hidden main
 * window. It installs SIGINT and SIGTERM handlers, runs setup once the loop is idle, and blocks in
 * gtk_main until begin_exit quits it. GtkWindowOps turns window requests into tasks posted to the
 * UI thread, each looking its window up by label when it runs.
 */
#include "platform/application.h"

#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "core/logging.h"
#include "platform/download.h"
#include "platform/navigation.h"
#include "platform/ui_thread.h"
#include "window_icon.h"

namespace orvex::platform {

// Shared by Application, the GtkWindowOps it hands out and the GTK signal handlers, all of which
// hold it as a raw pointer.
struct Application::Impl {
    const config::AppConfig& config;
    // Names recorded by add_facility; here they are only stored and logged.
    std::vector<std::string> facilities;
    std::string instance_key;
    std::function<void(SecondLaunch)> on_second_launch;
    std::vector<std::function<void(WebKitWebContext*, WebKitWebView*, const std::string&)>>
        view_hooks;
    std::function<std::expected<void, std::string>()> setup;
    std::function<void(const RunEvent&)> on_event;
    // Set by allow_automation and read by make_view when it creates the view.
    bool automation = false;
    // Lets begin_exit take effect once; later calls, such as from a second signal, return at once.
    bool exiting = false;
    // The code begin_exit records and run() passes to std::exit: 0 unless request_exit gave
    // another.
    int exit_code = 0;

    // Scripts that wait for the view's current load to end (UI thread only): a script run on a
    // document that a pending load then replaces would be lost.
    std::map<WebKitWebView*, std::vector<std::string>> pending_scripts;

    // Label -> window; written on the UI thread, read for existence from any thread.
    std::mutex windows_mutex;
    // std::less<> lets find look up a string_view label without building a std::string.
    std::map<std::string, std::pair<GtkWindow*, WebKitWebView*>, std::less<>> windows;

    // Last, so that they go first: their threads may still reach the windows and the callbacks
    // above until they are stopped.
    std::unique_ptr<SingleInstance> instance;
    Runtime runtime{2};

    explicit Impl(const config::AppConfig& c) : config(c) {}

    // Gives a pair of null pointers when no window has that label.
    std::pair<GtkWindow*, WebKitWebView*> find(std::string_view label) {
        std::lock_guard lock(windows_mutex);
        auto it = windows.find(label);
        return it == windows.end() ? std::pair<GtkWindow*, WebKitWebView*>{} : it->second;
    }
    void emit(RunEvent event) {
        // Events raised before run() has set a handler are dropped.
        if (on_event) on_event(event);
    }
    // The one exit path (UI thread): exit requested, then the loop ends; run() then sends exit.
    void begin_exit(int code) {
        if (exiting) return;
        exiting = true;
        exit_code = code;
        emit({RunEventKind::exit_requested, {}});
        // exit_requested is sent before the loop is told to stop; gtk_main_quit then makes
        // gtk_main in run() return.
        gtk_main_quit();
    }
};

namespace {

class GtkWindowOps final : public WindowOps {
public:
    GtkWindowOps(Application::Impl* impl, std::string label)
        : impl_(impl), label_(std::move(label)) {}
    // Reads the map under its mutex. The answer can be stale by the time a posted request runs,
    // which is why on_window looks the window up again.
    bool exists() override { return impl_->find(label_).first != nullptr; }
    void eval(std::string script) override {
        on_window([impl = impl_, s = std::move(script)](GtkWindow*, WebKitWebView* view) {
            // Scripts for a loading view are parked and run by the load-changed handler when the
            // load finishes, so the page that replaces the current one receives them.
            if (webkit_web_view_is_loading(view))
                impl->pending_scripts[view].push_back(s);
            else
                run_script(view, s);
        });
    }
    static void run_script(WebKitWebView* view, const std::string& script) {
        // No cancellable and no callback are passed, so the result and any JavaScript error are
        // dropped.
        webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr,
                                            nullptr, nullptr);
    }
    void show() override {
        on_window([](GtkWindow* w, WebKitWebView*) { gtk_widget_show(GTK_WIDGET(w)); });
    }
    void unminimize() override {
        on_window([](GtkWindow* w, WebKitWebView*) { gtk_window_deiconify(w); });
    }
    void focus() override {
        // gtk_window_present raises the window and gives it the keyboard focus.
        on_window([](GtkWindow* w, WebKitWebView*) { gtk_window_present(w); });
    }

private:
    template <class F> void on_window(F fn) {
        // The label is copied into the task and resolved on the UI thread, so a request for a
        // window destroyed meanwhile does nothing.
        post_to_ui([impl = impl_, label = label_, fn = std::move(fn)] {
            auto [window, view] = impl->find(label);
            if (window != nullptr) fn(window, view);
        });
    }
    // Not owned; the Application's Impl must outlive this object and every task it posts.
    Application::Impl* impl_;
    std::string label_;
};

void allow_automation(Application::Impl* impl, WebKitWebContext* context) {
#ifdef ORVEX_AUTOMATION
    // WebKitWebDriver starts the program with the inspector server address in its environment.
    if (g_getenv("WEBKIT_INSPECTOR_SERVER") == nullptr) return;
    impl->automation = true;
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(
        context, "automation-started",
        G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
            WebKitApplicationInfo* info = webkit_application_info_new();
            webkit_application_info_set_name(info, "kestravane-orvex-desktop");
            webkit_automation_session_set_application_info(session, info);
            webkit_application_info_unref(info);
            g_signal_connect(
                session, "create-web-view",
                G_CALLBACK(+[](WebKitAutomationSession*, gpointer d) -> WebKitWebView* {
                    // An automation session drives the existing main view instead of receiving a
                    // new one.
                    return static_cast<Application::Impl*>(d)->find("main").second;
                }),
                data);
        }),
        impl);
#else
    (void)impl;
    (void)context;
#endif
}

// How long a page load may take before it is stopped (test builds may shorten it).
std::chrono::milliseconds page_load_limit() {
#ifdef ORVEX_AUTOMATION
    if (const char* ms = std::getenv("ORVEX_TEST_LOAD_TIMEOUT_MS"); ms && *ms)
        return std::chrono::milliseconds(std::strtoul(ms, nullptr, 10));
#endif
    return std::chrono::seconds(30);
}

// The configured icon, compiled in (32 x 32 RGBA), so that it shows however the shell is run.
void set_window_icon(GtkWindow* window) {
    const auto& rgba = config::icons::window_icon_rgba;
    GdkPixbuf* icon =
        gdk_pixbuf_new_from_data(reinterpret_cast<const guchar*>(rgba.data()), GDK_COLORSPACE_RGB,
                                 TRUE, 8, 32, 32, 32 * 4, nullptr, nullptr);
    gtk_window_set_icon(window, icon);
    gtk_window_set_default_icon(icon);
    g_object_unref(icon);
}

WebKitWebView* make_view(Application::Impl* impl, WebKitWebContext* context) {
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                              "is-controlled-by-automation",
                                              impl->automation ? TRUE : FALSE, nullptr));
    const auto& bg = impl->config.window.background;
    // Channels are stored as 0 to 255 and scaled to GdkRGBA's 0 to 1: 255 gives 1.0, 51 gives 0.2.
    const GdkRGBA rgba{bg.r / 255.0, bg.g / 255.0, bg.b / 255.0, bg.a / 255.0};
    webkit_web_view_set_background_color(view, &rgba);
    return view;
}

void create_main_window(Application::Impl* impl) {
    const auto& wc = impl->config.window;
    // The process-wide default context: download handling and automation are set on it before the
    // view is made from it.
    WebKitWebContext* context = webkit_web_context_get_default();
    // Must come before make_view, which reads impl->automation.
    allow_automation(impl, context);

    GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_title(window, std::string(wc.title).c_str());
    gtk_window_set_default_size(window, wc.width, wc.height);
    GdkGeometry geometry{};
    geometry.min_width = wc.min_width;
    geometry.min_height = wc.min_height;
    gtk_window_set_geometry_hints(window, nullptr, &geometry, GDK_HINT_MIN_SIZE);
    gtk_window_set_position(window, wc.centered ? GTK_WIN_POS_CENTER : GTK_WIN_POS_NONE);
    gtk_window_set_resizable(window, wc.resizable);
    set_window_icon(window);
    handle_downloads(context);

    WebKitWebView* view = make_view(impl, context);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    gtk_widget_show(GTK_WIDGET(view)); // the window itself stays hidden until the shell shows it
    const std::string label(wc.label);
    {
        std::lock_guard lock(impl->windows_mutex);
        // Registered before the hooks run, so window lookups made from a hook already find the
        // window.
        impl->windows[label] = {window, view};
    }
    for (auto& hook : impl->view_hooks)
        hook(context, view, label);

    g_signal_connect(
        window, "focus-in-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
            static_cast<Application::Impl*>(data)->emit({RunEventKind::window_focused, "main"});
            // Returning FALSE lets GTK's own focus handling go on.
            return FALSE;
        }),
        impl);
    // A hung load would hold back every queued script (the next navigation among them).
    bound_page_loads(view, page_load_limit(), [](WebKitWebView* v) {
        // The error page is written straight into the view, bypassing pending_scripts.
        GtkWindowOps::run_script(v, std::string(startup_error_script()));
    });
    // Our own error page stands in for the engine's "could not connect" page.
    g_signal_connect(view, "load-failed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, gchar*, GError*,
                                    gpointer) -> gboolean { return TRUE; }),
                     nullptr);
    g_signal_connect(view, "load-changed",
                     G_CALLBACK(+[](WebKitWebView* v, WebKitLoadEvent event, gpointer data) {
                         if (event != WEBKIT_LOAD_FINISHED) return;
                         auto* self = static_cast<Application::Impl*>(data);
                         // FINISHED also follows a failed load, so parked scripts run either way.
                         // operator[] may create an empty entry, which the erase removes again.
                         auto scripts = std::move(self->pending_scripts[v]);
                         self->pending_scripts.erase(v);
                         for (const auto& script : scripts)
                             GtkWindowOps::run_script(v, script);
                     }),
                     impl);
    g_signal_connect(view, "close", G_CALLBACK(+[](WebKitWebView* v, gpointer) {
                         // A page's window.close() destroys the whole toplevel, which runs the
                         // destroy handler below.
                         gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(v)));
                     }),
                     nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                         auto* self = static_cast<Application::Impl*>(data);
                         bool last = false;
                         {
                             std::lock_guard lock(self->windows_mutex);
                             self->windows.erase("main");
                             last = self->windows.empty();
                         }
                         // begin_exit is called after the lock is released; losing the last
                         // registered window ends the app with code 0.
                         if (last) self->begin_exit(0);
                     }),
                     impl);
    // The configured start page is shown only if it is the server's by the time it answers.
    expect_own_load(view, std::string(wc.url));
    // Starting the load here makes the view count as loading, so early eval scripts wait for it to
    // finish.
    webkit_web_view_load_uri(view, std::string(wc.url).c_str());
}

gboolean on_signal(gpointer data) {
    log::get(log::platform).info("signal received: exiting");
    static_cast<Application::Impl*>(data)->begin_exit(0);
    // The source stays installed; a repeated signal reaches begin_exit, which ignores it.
    return G_SOURCE_CONTINUE;
}

} // namespace

Application::Application(const config::AppConfig& config) : impl_(std::make_unique<Impl>(config)) {}
Application::~Application() = default;

void Application::add_facility(std::string name) {
    log::get(log::platform).debug("facility registered: {}", name);
    impl_->facilities.push_back(std::move(name));
}

void Application::set_single_instance(std::string key,
                                      std::function<void(SecondLaunch)> on_second_launch) {
    add_facility("single-instance");
    impl_->instance_key = std::move(key);
    // run() attempts the single-instance claim only when a second-launch handler has been set
    // here.
    impl_->on_second_launch = std::move(on_second_launch);
}

void Application::on_web_view_created(
    std::function<void(WebKitWebContext*, WebKitWebView*, const std::string&)> hook) {
    // Hooks run in the order added, once create_main_window has registered the main view. run()
    // reads them, so add them before calling it.
    impl_->view_hooks.push_back(std::move(hook));
}

void Application::set_setup(std::function<std::expected<void, std::string>()> setup) {
    impl_->setup = std::move(setup);
}

Runtime& Application::runtime() {
    return impl_->runtime;
}

std::shared_ptr<WindowOps> Application::window(std::string label) {
    // Holds only the label and a raw pointer to Impl, so it must not outlive the Application.
    return std::make_shared<GtkWindowOps>(impl_.get(), std::move(label));
}

void Application::request_exit(int code) {
    // begin_exit runs later on the UI thread, where exiting and the GTK loop are touched.
    post_to_ui([impl = impl_.get(), code] { impl->begin_exit(code); });
}

void Application::run(std::function<void(const RunEvent&)> on_event) {
    Impl* impl = impl_.get();
    impl->on_event = std::move(on_event);
    // Without a display the process ends with status 1 before anything else is set up.
    if (!gtk_init_check(nullptr, nullptr)) {
        log::get(log::platform).error("cannot open a display (is DISPLAY set?)");
        std::exit(1);
    }
    if (impl->on_second_launch) {
        SingleInstance::Role role{};
        char* cwd = g_get_current_dir();
        auto claimed = SingleInstance::claim(impl->instance_key, {{}, cwd}, role);
        g_free(cwd);
        // A secondary whose claim succeeded exits with 0 and a secondary whose claim failed exits
        // with 1. A primary that failed to claim runs on without single-instance handling.
        if (role == SingleInstance::Role::secondary && claimed) std::exit(0);
        if (!claimed) {
            log::get(log::platform).warn("{}", claimed.error());
            if (role == SingleInstance::Role::secondary) std::exit(1);
        } else {
            impl->instance = std::move(*claimed);
            impl->instance->listen([impl](SecondLaunch launch) {
                // Second launches are handed to on_second_launch on the UI thread, not inside the
                // listener callback.
                post_to_ui([impl, launch = std::move(launch)]() mutable {
                    impl->on_second_launch(std::move(launch));
                });
            });
        }
    }
    // A blank window on some GPU drivers otherwise; the user's own choice wins.
    g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
    create_main_window(impl);
    // Both signals end the app through begin_exit with code 0, like closing the last window.
    g_unix_signal_add(SIGINT, on_signal, impl);
    g_unix_signal_add(SIGTERM, on_signal, impl);
    // Setup runs once the main loop is idle, with the window already built; if it fails, the
    // process exits with 1 and no exit events are sent.
    post_to_ui_when_idle([impl] {
        if (!impl->setup) return;
        if (auto done = impl->setup(); !done) {
            log::get(log::platform).critical("Failed to setup app: {}", done.error());
            std::exit(1);
        }
    });
    gtk_main();
    // Sent once the loop has returned, after the exit_requested that begin_exit sent.
    impl->emit({RunEventKind::exit, {}});
    // The worker threads end here, while everything they may touch is still there.
    impl->instance.reset();
    impl->runtime.stop();
    // std::exit ends the process here with the code begin_exit recorded, so run() never returns.
    std::exit(impl->exit_code);
}

} // namespace orvex::platform
