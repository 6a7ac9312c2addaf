// The bridge and the desktop:// scheme in a real web view (run under Xvfb): which pages may
// call what, an iframe judged by its own origin, and the policy of a scheme page enforced.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <nlohmann/json.hpp>
#include <webkit2/webkit2.h>

#include "loopback_server.h"
#include "platform/bridge.h"
#include "platform/commands.h"
#include "platform/opener.h"
#include "platform/save_dialog.h"
#include "platform/scheme.h"

namespace orvex::bundle {
const Table& fixture_console();
}

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

bool run_until(const std::function<bool()>& done,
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

json ok(const json& value) {
    return {{"ok", true}, {"value", value}};
}
json refused(const std::string& command) {
    return {{"ok", false}, {"error", "Command " + command + " not allowed by ACL"}};
}

class BridgeInWebView : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("orvex-bridge-gui-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        orvex::platform::set_save_dialog(
            [this](orvex::platform::SaveDialogRequest r, orvex::platform::SaveDialogAnswer answer) {
                answer(dir_ / r.proposed_name);
            });
        orvex::platform::set_uri_launcher(
            [this](const std::string& uri) -> std::expected<void, std::string> {
                opened_.push_back(uri);
                return {};
            });
    }
    void TearDown() override {
        orvex::platform::set_save_dialog({});
        orvex::platform::set_uri_launcher({});
        fs::remove_all(dir_);
    }

    std::string read(const std::string& name) {
        std::ifstream in(dir_ / name);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path dir_;
    std::vector<std::string> opened_;
};

const json save_args{{"defaultName", "flow/one.json"}, {"content", "{\"nodes\":[]}"}};

TEST_F(BridgeInWebView, SchemePageSavesAndIsRefusedTheGuardStatus) {
    Window w;
    w.load("desktop://localhost/");
    EXPECT_EQ(w.invoke("orvex_save_file", save_args), ok((dir_ / "flowone.json").string()));
    EXPECT_EQ(read("flowone.json"), "{\"nodes\":[]}");
    EXPECT_EQ(w.invoke("orvex_update_guard_status"), refused("orvex_update_guard_status"));
    EXPECT_EQ(w.invoke("orvex_open_url", {{"url", "https://example.com/"}}),
              json({{"ok", false}, {"error", "Command orvex_open_url not found"}}));
    EXPECT_EQ(w.invoke("plugin:app|version"), ok("2.7.9"));
    EXPECT_EQ(w.invoke("plugin:window|set_title", {{"title", "x"}}),
              refused("plugin:window|set_title"));
}

TEST_F(BridgeInWebView, SchemePagePolicyIsEnforced) {
    Window w;
    w.load("desktop://localhost/pipelines/list");
    EXPECT_EQ(w.run("return window.__orvexFixtureLoaded === true;"), "true");
    const auto violation = w.run(R"(return new Promise(resolve => {
        document.addEventListener('securitypolicyviolation', e => resolve(e.effectiveDirective), {once: true});
        const s = document.createElement('script');
        s.textContent = 'window.__inlineRan = true;';
        document.head.appendChild(s);
        setTimeout(() => resolve(window.__inlineRan ? 'ran' : 'no report'), 3000);
    });)");
    EXPECT_EQ(violation, "\"script-src-elem\""); // the inline script element, refused by script-src
    EXPECT_EQ(w.run("return window.__inlineRan === undefined;"), "true");
}

TEST_F(BridgeInWebView, LoopbackPageSavesAndAnIframeFromAnotherPortIsRefused) {
    LoopbackServer frames("127.0.0.1", {{"/frame.html", R"(<!doctype html><script>
        window.__DESKTOP_INTERNALS__.invoke('orvex_save_file', {defaultName: 'frame.json', content: 'x'})
          .then(v => parent.postMessage({ok: true, value: v}, '*'), e => parent.postMessage({ok: false, error: String(e)}, '*'));
        </script>)"}});
    LoopbackServer pages("127.0.0.1", {{"/console/page.html",
                                        "<!doctype html><script>addEventListener('message', e => "
                                        "{ window.__frame = e.data; });</script><iframe src=\"" +
                                            frames.url("/frame.html") + "\"></iframe>"}});
    Window w;
    w.trust("http://127.0.0.1:" + std::to_string(pages.port()));
    w.load(pages.url("/console/page.html"));
    EXPECT_EQ(w.invoke("orvex_save_file", save_args), ok((dir_ / "flowone.json").string()));
    EXPECT_EQ(w.invoke("orvex_update_guard_status"), refused("orvex_update_guard_status"));
    const auto frame =
        w.run("return new Promise(r => { const t = setInterval(() => { if (window.__frame) "
              "{ clearInterval(t); r(window.__frame); } }, 20); });");
    EXPECT_EQ(json::parse(frame, nullptr, false), refused("orvex_save_file"));
    EXPECT_FALSE(fs::exists(dir_ / "frame.json"));
    EXPECT_EQ(w.run("return fetch('desktop://localhost/robots.txt').then(r => r.text(), e => "
                    "'failed: ' + e);"),
              "\"Disallow: /\\n\"");
}

TEST_F(BridgeInWebView, AnotherLoopbackPortIsNotTheServer) {
    LoopbackServer server("127.0.0.1", {{"/", "<!doctype html><p>console</p>"}});
    LoopbackServer other("127.0.0.1", {{"/page.html", "<!doctype html><p>another program</p>"}});
    Window w;
    w.trust("http://127.0.0.1:" + std::to_string(server.port()));
    w.load(other.url("/page.html"));
    for (const auto* command : {"orvex_save_file", "plugin:app|version"})
        EXPECT_EQ(w.invoke(command, save_args), refused(command)) << command;
    // The same page under the server's other loopback name is the server's.
    w.load("http://localhost:" + std::to_string(server.port()) + "/");
    EXPECT_EQ(w.invoke("plugin:app|version"), ok("2.7.9"));
    // After a restart on another port the old one is no longer trusted.
    w.trust("http://127.0.0.1:" + std::to_string(other.port()));
    EXPECT_EQ(w.invoke("plugin:app|version"), refused("plugin:app|version"));
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(BridgeInWebView, ASandboxedFrameOnTheServersOwnOriginIsRefused) {
    // Each frame saves a file named after itself and tells the page what it got.
    const std::string frame = R"(<!doctype html><script>
        window.__DESKTOP_INTERNALS__.invoke('orvex_save_file', {defaultName: name + '.json', content: name})
          .then(v => parent.postMessage({name, ok: true, value: v}, '*'),
                e => parent.postMessage({name, ok: false, error: String(e)}, '*'));
        </script>)";
    const std::string page = R"(<!doctype html><script>
        window.__frames = {};
        addEventListener('message', e => { window.__frames[e.data.name] = e.data; });
        </script>
        <iframe name="plain" src="/frame.html"></iframe>
        <iframe name="sandboxed" sandbox="allow-scripts" src="/frame.html"></iframe>)";
    LoopbackServer server("127.0.0.1", {{"/frame.html", frame}, {"/page.html", page}});
    Window w;
    w.trust("http://127.0.0.1:" + std::to_string(server.port()));
    w.load(server.url("/page.html"));
    const auto frames = json::parse(
        w.run("return new Promise(r => { const t = setInterval(() => { const f = window.__frames; "
              "if (f.plain && f.sandboxed) { clearInterval(t); r(f); } }, 20); });"),
        nullptr, false);
    EXPECT_EQ(frames["plain"].value("ok", false), true) << frames.dump();
    EXPECT_EQ(frames["sandboxed"].value("error", ""), refused("orvex_save_file")["error"])
        << frames.dump();
    EXPECT_EQ(read("plain.json"), "plain");
    EXPECT_FALSE(fs::exists(dir_ / "sandboxed.json"));
}

TEST_F(BridgeInWebView, PageFromAnotherAddressCanCallNothing) {
    LoopbackServer other("127.0.0.2", {{"/page.html", "<!doctype html><p>elsewhere</p>"}});
    Window w;
    w.load(other.url("/page.html"));
    for (const auto* command :
         {"orvex_save_file", "plugin:app|version", "plugin:event|listen", "orvex_open_url"})
        EXPECT_EQ(w.invoke(command, save_args), refused(command)) << command;
    EXPECT_TRUE(fs::is_empty(dir_));
    EXPECT_EQ(
        w.run("return fetch('desktop://localhost/robots.txt').then(r => 'read', e => 'refused');"),
        "\"refused\"");
}

TEST_F(BridgeInWebView, OpenerAndEventFacilities) {
    Window w;
    w.load("desktop://localhost/");
    EXPECT_EQ(w.invoke("plugin:opener|open_url", {{"url", "https://kestravane.com/docs"}}),
              ok(nullptr));
    EXPECT_EQ(w.invoke("plugin:opener|open_url", {{"url", "file:///etc/passwd"}}),
              json({{"ok", false}, {"error", "Not allowed to open url file:///etc/passwd"}}));
    EXPECT_EQ(opened_, std::vector<std::string>{"https://kestravane.com/docs"});
    const auto event = w.run(R"(const bridge = window.__DESKTOP_INTERNALS__;
        return new Promise(async resolve => {
          const handler = bridge.transformCallback(e => resolve(e));
          const id = await bridge.invoke('plugin:event|listen', {event: 'orvex-deep-link', target: {kind: 'Any'}, handler});
          await bridge.invoke('plugin:event|emit', {event: 'orvex-deep-link', payload: 'orvex://agents/a%201'});
        });)");
    const auto parsed = json::parse(event, nullptr, false);
    EXPECT_EQ(parsed.value("event", ""), "orvex-deep-link") << event;
    EXPECT_EQ(parsed.value("payload", ""), "orvex://agents/a%201") << event;
    EXPECT_EQ(w.invoke("orvex_save_file", {{"defaultName", 1}}).value("ok", true), false);
    EXPECT_EQ(w.run("return window.__DESKTOP_INTERNALS__.invoke('x', {f: () => 1, n: 1n}).then(() "
                    "=> 'resolved', e => String(e));")
                  .substr(0, 20),
              "\"invoke x: the argum");
}

} // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
