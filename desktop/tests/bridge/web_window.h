// A real web view in a window (under Xvfb) with the shell's bridge, the fixture console on
// desktop://, and helpers to load pages and run scripts in them.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include <gtk/gtk.h>
#include <nlohmann/json.hpp>
#include <webkit2/webkit2.h>

#include "platform/bridge.h"
#include "platform/commands.h"
#include "platform/download.h"
#include "platform/navigation.h"
#include "platform/scheme.h"

namespace orvex::bundle {
const Table& fixture_console();
}

namespace orvex::testing {

using nlohmann::json;

// Runs the main loop until `done`, at most `limit`; false when the limit came first.
inline bool run_until(const std::function<bool()>& done,
                      std::chrono::seconds limit = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        g_main_context_iteration(nullptr, FALSE);
        if (!g_main_context_pending(nullptr)) g_usleep(2000);
    }
    return true;
}

class Window {
public:
    Window() {
        context_ = webkit_web_context_new_ephemeral();
        orvex::bundle::register_scheme(context_, orvex::bundle::fixture_console());
        view_ =
            WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, nullptr));
        static orvex::platform::Runtime runtime(1);
        auto table = orvex::platform::command_table(runtime);
        // Served, but in no permission: the check must stop it before it is reached.
        table.emplace("orvex_update_guard_status",
                      [](json, orvex::platform::CommandReply reply) { reply(json::object()); });
        orvex::bridge::install(view_, "main", std::move(table), [this] { return server_; });
        window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_default_size(GTK_WINDOW(window_), 800, 600);
        gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
        gtk_widget_show_all(window_);
        g_signal_connect(view_, "load-changed",
                         G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent e, gpointer self) {
                             if (e == WEBKIT_LOAD_FINISHED)
                                 static_cast<Window*>(self)->loaded_ = true;
                         }),
                         this);
    }
    ~Window() {
        gtk_widget_destroy(window_);
        g_object_unref(context_);
    }

    // The address the bridge trusts as the launched server's (none: only desktop:// pages).
    void trust(std::string server_url) { server_ = std::move(server_url); }

    // The shell's navigation policy and downloads, as the main window has them.
    void guard() {
        orvex::platform::install_navigation_policy(view_, [this] { return server_; });
        orvex::platform::handle_downloads(context_);
    }

    WebKitWebView* view() const { return view_; }
    std::string uri() const {
        const char* uri = webkit_web_view_get_uri(view_);
        return uri ? uri : "";
    }
    bool loading() const { return webkit_web_view_is_loading(view_); }

    // Starts a load without waiting for it.
    void start(const std::string& uri) {
        loaded_ = false;
        webkit_web_view_load_uri(view_, uri.c_str());
    }
    bool loaded() const { return loaded_; }

    void load(const std::string& uri) {
        loaded_ = false;
        webkit_web_view_load_uri(view_, uri.c_str());
        ASSERT_TRUE(run_until([&] { return loaded_; })) << "loading " << uri;
    }

    // Runs an async function body in the page and gives its result as JSON text.
    std::string run(const std::string& body) {
        struct Outcome {
            bool done = false;
            std::string text;
        } outcome;
        webkit_web_view_call_async_javascript_function(
            view_, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
            +[](GObject* source, GAsyncResult* result, gpointer data) {
                auto* o = static_cast<Outcome*>(data);
                GError* error = nullptr;
                JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
                    WEBKIT_WEB_VIEW(source), result, &error);
                if (value) {
                    gchar* text = jsc_value_to_json(value, 0);
                    o->text = text ? text : "undefined";
                    g_free(text);
                    g_object_unref(value);
                } else {
                    o->text = std::string("script error: ") + (error ? error->message : "?");
                    g_clear_error(&error);
                }
                o->done = true;
            },
            &outcome);
        EXPECT_TRUE(run_until([&] { return outcome.done; })) << body;
        return outcome.text;
    }

    // {"ok":true,"value":...} or {"ok":false,"error":"..."} of one invoke in the top page.
    json invoke(const std::string& command, const json& args = json::object()) {
        const auto text = run(
            "return window.__DESKTOP_INTERNALS__.invoke(" + json(command).dump() + ", " +
            args.dump() +
            ").then(value => ({ok: true, value}), error => ({ok: false, error: String(error)}));");
        return json::parse(text, nullptr, false);
    }

private:
    WebKitWebContext* context_;
    WebKitWebView* view_;
    GtkWidget* window_;
    bool loaded_ = false;
    std::optional<std::string> server_;
};

} // namespace orvex::testing
