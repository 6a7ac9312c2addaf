// The bridge and the desktop:// scheme in a real web view (run under Xvfb): which pages may
// call what, an iframe judged by its own origin, and the policy of a scheme page enforced.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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
#include "web_window.h"

namespace orvex::bundle {
const Table& fixture_console();
}

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using orvex::testing::run_until;
using orvex::testing::Window;

// Builds the reply shapes that Window::invoke results are compared against: a success carrying its
// value, or the error text of an ACL refusal.
json ok(const json& value) {
    return {{"ok", true}, {"value", value}};
}
json refused(const std::string& command) {
    return {{"ok", false}, {"error", "Command " + command + " not allowed by ACL"}};
}

// Each test gets a save dialog that answers at once with dir_ joined to the proposed name, and a
// URI launcher that only records each URI in opened_. TearDown clears both hooks, so no later test
// calls lambdas that capture this destroyed fixture.
class BridgeInWebView : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps the directories of concurrent test processes apart.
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

    // A missing file reads as an empty string, because a failed ifstream yields an empty iterator
    // range.
    std::string read(const std::string& name) {
        std::ifstream in(dir_ / name);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path dir_;
    std::vector<std::string> opened_;
};

// The slash in defaultName checks that a save cannot pick a subdirectory. The tests expect it to
// land as "flowone.json" directly in dir_.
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
    // The entry module is checked first, so a missing violation report below cannot come from a
    // page that never ran its own script.
    w.load("desktop://localhost/pipelines/list");
    // The entry module has run once the page's own load event has fired; say what was seen if not.
    EXPECT_EQ(w.run(R"(return new Promise(resolve => {
        const seen = () => resolve(window.__orvexFixtureLoaded === true
            ? 'loaded' : `no entry module at ${location.href}, ${document.readyState}`);
        if (document.readyState === 'complete') seen();
        else addEventListener('load', seen, {once: true});
    });)"),
              "\"loaded\"");
    // Inserts an inline script and resolves with the directive named in the policy-violation
    // event. After 3 s without an event, it resolves with whether the script ran.
    const auto violation = w.run(R"(return new Promise(resolve => {
        document.addEventListener('securitypolicyviolation', e => resolve(e.effectiveDirective), {once: true});
        const s = document.createElement('script');
        s.textContent = 'window.__inlineRan = true;';
        document.head.appendChild(s);
        setTimeout(() => resolve(window.__inlineRan ? 'ran' : 'no report'), 3000);
    });)");
    EXPECT_EQ(violation, "\"script-src-elem\""); // the inline script element, refused by script-src
    // The refused inline script never set its marker.
    EXPECT_EQ(w.run("return window.__inlineRan === undefined;"), "true");
}

// The page's port is trusted but the frame's port is not. The frame posts its own invoke result to
// the parent, so the refusal it met can be read from the top page.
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
    // Polls every 20 ms until the frame's message has been stored.
    const auto frame =
        w.run("return new Promise(r => { const t = setInterval(() => { if (window.__frame) "
              "{ clearInterval(t); r(window.__frame); } }, 20); });");
    // With exceptions off, unparsable text becomes a discarded value, and the comparison then
    // fails instead of throwing.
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
    // save_args is sent to every command, so the refusal comes from the origin and not from bad
    // arguments.
    for (const auto* command : {"orvex_save_file", "plugin:app|version"})
        EXPECT_EQ(w.invoke(command, save_args), refused(command)) << command;
    // The same page under the server's other loopback name is the server's.
    w.load("http://localhost:" + std::to_string(server.port()) + "/");
    EXPECT_EQ(w.invoke("plugin:app|version"), ok("2.7.9"));
    // After a restart on another port the old one is no longer trusted.
    w.trust("http://127.0.0.1:" + std::to_string(other.port()));
    EXPECT_EQ(w.invoke("plugin:app|version"), refused("plugin:app|version"));
    // None of the refused calls wrote a file.
    EXPECT_TRUE(fs::is_empty(dir_));
}

// Both frames come from the trusted server. The sandboxed one lacks allow-same-origin, so its page
// is judged by its own opaque origin and is refused.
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
    // Waits until both frames have reported.
    const auto frames = json::parse(
        w.run("return new Promise(r => { const t = setInterval(() => { const f = window.__frames; "
              "if (f.plain && f.sandboxed) { clearInterval(t); r(f); } }, 20); });"),
        nullptr, false);
    EXPECT_EQ(frames["plain"].value("ok", false), true) << frames.dump();
    // Only the error text is compared, because the frame sends the rejection as a string.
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
    // The opener accepts an https URL and refuses a file URL. opened_ shows that the launcher ran
    // only for the accepted one.
    EXPECT_EQ(w.invoke("plugin:opener|open_url", {{"url", "https://kestravane.com/docs"}}),
              ok(nullptr));
    EXPECT_EQ(w.invoke("plugin:opener|open_url", {{"url", "file:///etc/passwd"}}),
              json({{"ok", false}, {"error", "Not allowed to open url file:///etc/passwd"}}));
    EXPECT_EQ(opened_, std::vector<std::string>{"https://kestravane.com/docs"});
    // Registers a page callback, listens for the event and then emits it, so the promise resolves
    // with the event as the page receives it.
    const auto event = w.run(R"(const bridge = window.__DESKTOP_INTERNALS__;
        return new Promise(async resolve => {
          const handler = bridge.transformCallback(e => resolve(e));
          const id = await bridge.invoke('plugin:event|listen', {event: 'orvex-deep-link', target: {kind: 'Any'}, handler});
          await bridge.invoke('plugin:event|emit', {event: 'orvex-deep-link', payload: 'orvex://agents/a%201'});
        });)");
    const auto parsed = json::parse(event, nullptr, false);
    EXPECT_EQ(parsed.value("event", ""), "orvex-deep-link") << event;
    EXPECT_EQ(parsed.value("payload", ""), "orvex://agents/a%201") << event;
    // A number where a text name is expected fails the call.
    EXPECT_EQ(w.invoke("orvex_save_file", {{"defaultName", 1}}).value("ok", true), false);
    // A function and a BigInt cannot be serialized, so the invoke rejects. Only the first 20
    // characters are compared, and they include the JSON quote.
    EXPECT_EQ(w.run("return window.__DESKTOP_INTERNALS__.invoke('x', {f: () => 1, n: 1n}).then(() "
                    "=> 'resolved', e => String(e));")
                  .substr(0, 20),
              "\"invoke x: the argum");
}

// A listener that takes connections and never answers: every load from it hangs.
class SilentServer {
public:
    // Binds loopback port 0 (addr is zero-filled), so the kernel picks a free port, which
    // getsockname then reads back. Connections queue in the backlog of 8 and are never accepted or
    // answered.
    SilentServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof addr;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), size) != 0 || ::listen(fd_, 8) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &size) != 0)
            throw std::runtime_error("silent server: cannot listen");
        port_ = ntohs(addr.sin_port);
    }
    // Closing the socket ends the hanging connections when the test is done.
    ~SilentServer() { ::close(fd_); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

// The origin to trust for a server on 127.0.0.1.
std::string origin_of(const LoopbackServer& server) {
    return "http://127.0.0.1:" + std::to_string(server.port());
}

// Adds a download reporter that records the user-facing text of every notice except progress
// notices.
class ShellWindow : public BridgeInWebView {
protected:
    void SetUp() override {
        BridgeInWebView::SetUp();
        orvex::platform::set_download_reporter([this](const orvex::platform::DownloadNotice& n) {
            if (n.kind != orvex::platform::DownloadNotice::Kind::progress)
                ended_.push_back(orvex::platform::notice_text(n));
        });
    }
    void TearDown() override {
        orvex::platform::set_download_reporter({});
        BridgeInWebView::TearDown();
    }
    // Follows a link from the page, as a user would.
    void follow(Window& w, const std::string& url) {
        // Clicking an anchor sends the navigation through the same path as a link the user
        // follows, not through load(). json(url).dump() turns the URL into a quoted, escaped
        // JavaScript string.
        w.run("const a = document.createElement('a'); a.href = " + json(url).dump() +
              "; document.body.appendChild(a); a.click(); return true;");
    }
    std::vector<std::string> ended_; // what the user was told when downloads ended
};

TEST_F(ShellWindow, AnotherProgramsPageGoesToTheOpenerAndTheWindowStays) {
    LoopbackServer server("127.0.0.1", {{"/", "<!doctype html><body>console</body>"}});
    LoopbackServer other("127.0.0.1", {{"/elsewhere.html", "<!doctype html><p>elsewhere</p>"},
                                       {"/popup.html", "<!doctype html><p>popup</p>"}});
    Window w;
    w.trust(origin_of(server));
    w.guard();
    w.load(server.url("/"));
    follow(w, other.url("/elsewhere.html"));
    // Waits until the opener has been called and no load is running, then checks that the window
    // kept the server page.
    ASSERT_TRUE(run_until([&] { return !opened_.empty() && !w.loading(); }));
    EXPECT_EQ(opened_, std::vector<std::string>{other.url("/elsewhere.html")});
    EXPECT_EQ(w.uri(), server.url("/"));
    EXPECT_EQ(w.run("return document.body.textContent;"), "\"console\"");
    // A page of the server itself is followed in the window, under either loopback name.
    follow(w, "http://localhost:" + std::to_string(server.port()) + "/");
    ASSERT_TRUE(
        run_until([&] { return w.uri().starts_with("http://localhost:") && !w.loading(); }));
    EXPECT_EQ(w.invoke("plugin:app|version"), ok("2.7.9"));
    // New windows: the server's own stays in the one window, another program's goes out.
    WebKitSettings* settings = webkit_web_view_get_settings(w.view());
    // Lets window.open run without a user gesture.
    webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
    w.run("window.open(" + json(server.url("/")).dump() + "); window.open(" +
          json(other.url("/popup.html")).dump() + "); return true;");
    // opened_ already holds one URI, so exactly one more means that only the other program's popup
    // went out. The server's own window.open added nothing.
    ASSERT_TRUE(run_until([&] { return opened_.size() == 2; }));
    EXPECT_EQ(opened_[1], other.url("/popup.html"));
}

TEST_F(ShellWindow, TheShellsOwnStartPageIsDroppedQuietlyWhenItIsNotTheServers) {
    LoopbackServer other("127.0.0.1", {{"/", "<!doctype html><p>another program</p>"}});
    Window w;
    w.guard(); // no server proved yet
    // The shell's start page is marked as its own load. With no trusted server, the guard drops
    // it: the opener is not called and the page's text never shows.
    orvex::platform::expect_own_load(w.view(), other.url("/"));
    w.load(other.url("/"));
    EXPECT_TRUE(opened_.empty());
    EXPECT_NE(w.run("return document.body ? document.body.textContent : '';"),
              "\"another program\"");
}

TEST_F(ShellWindow, AnAttachmentLandsInTheChosenFileAndNothingElseIsLeft) {
    const std::string archive("PK\x03\x04 backup bytes", 18);
    // Entries that start with a status line are given as the complete response, headers included.
    LoopbackServer server(
        "127.0.0.1",
        {{"/", "<!doctype html><body>console</body>"},
         {"/backup.zip", "HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nContent-Disposition: "
                         "attachment; filename=\"orvex-backup.zip\"\r\nContent-Length: " +
                             std::to_string(archive.size()) + "\r\nConnection: close\r\n\r\n" +
                             archive}});
    Window w;
    w.trust(origin_of(server));
    w.guard();
    w.load(server.url("/"));
    // An older file sits at the path the dialog answers with. The download must replace it and
    // leave no other file behind.
    fs::create_directories(dir_);
    { std::ofstream(dir_ / "orvex-backup.zip") << "older"; } // replaced: the dialog asked
    follow(w, server.url("/backup.zip"));
    ASSERT_TRUE(run_until([&] { return !ended_.empty(); }));
    EXPECT_EQ(ended_, std::vector<std::string>{"orvex-backup.zip was saved to " +
                                               (dir_ / "orvex-backup.zip").string()});
    EXPECT_EQ(read("orvex-backup.zip"), archive);
    // Exactly one entry shows that no temporary or partial file is left.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
    // The attachment does not navigate the window away from the console.
    EXPECT_EQ(w.uri(), server.url("/"));
    EXPECT_TRUE(opened_.empty());
}

// The first save dialog cancels. The saving dialog is then put back, so the second download
// reaches the network and fails there.
TEST_F(ShellWindow, ACancelledOrFailedDownloadSaysSoAndLeavesNoFile) {
    LoopbackServer server(
        "127.0.0.1",
        {{"/", "<!doctype html><body>console</body>"},
         {"/backup.zip", "HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nContent-Disposition: "
                         "attachment; filename=\"b.zip\"\r\nContent-Length: 3\r\n\r\nabc"},
         // The connection closes long before the announced length has come.
         {"/broken.zip", "HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nContent-Disposition: "
                         "attachment; filename=\"broken.zip\"\r\nContent-Length: 100000\r\n"
                         "Connection: close\r\n\r\nonly the start"}});
    Window w;
    w.trust(origin_of(server));
    w.guard();
    w.load(server.url("/"));
    orvex::platform::set_save_dialog(
        [](orvex::platform::SaveDialogRequest, orvex::platform::SaveDialogAnswer answer) {
            answer(std::nullopt);
        });
    follow(w, server.url("/backup.zip"));
    ASSERT_TRUE(run_until([&] { return ended_.size() == 1; }));
    EXPECT_EQ(ended_[0], "The download of b.zip was cancelled");
    orvex::platform::set_save_dialog(
        [this](orvex::platform::SaveDialogRequest r, orvex::platform::SaveDialogAnswer answer) {
            answer(dir_ / r.proposed_name);
        });
    follow(w, server.url("/broken.zip"));
    ASSERT_TRUE(run_until([&] { return ended_.size() == 2; }));
    EXPECT_TRUE(ended_[1].starts_with("The download of broken.zip failed: ")) << ended_[1];
    // gtest evaluates the streamed message only when the check fails, so the iterator is
    // dereferenced only when the directory holds an entry.
    EXPECT_TRUE(fs::is_empty(dir_)) << fs::directory_iterator(dir_)->path();
}

TEST_F(ShellWindow, AHungLoadIsStoppedSoTheNextNavigationGoesThrough) {
    SilentServer silent;
    LoopbackServer server("127.0.0.1", {{"/", "<!doctype html><body>console</body>"}});
    Window w;
    int stopped = 0;
    // Any load still running after 300 ms is stopped and counted. start() begins a load without
    // waiting for it to finish, unlike load().
    orvex::platform::bound_page_loads(w.view(), std::chrono::milliseconds(300),
                                      [&](WebKitWebView*) { ++stopped; });
    w.start(silent.url("/"));
    // The hung load is stopped once, and the view then reports loaded.
    ASSERT_TRUE(run_until([&] { return stopped == 1 && w.loaded(); }));
    EXPECT_FALSE(w.loading());
    w.load(server.url("/"));
    EXPECT_EQ(w.run("return document.body.textContent;"), "\"console\"");
    EXPECT_EQ(stopped, 1); // a load that finishes in time is left alone
}

// A chooser always confirms overwrites, and it has a filter only when extensions are given.
TEST(SaveChooser, AsksBeforeOverwritingAndFiltersOnlyByGivenExtensions) {
    const struct {
        std::vector<std::string> extensions;
        bool filtered;
    } cases[] = {{{"json"}, true}, {{}, false}};
    for (const auto& c : cases) {
        GtkFileChooserNative* chooser = orvex::platform::new_save_chooser(
            {"Save pipeline", "flow.json", "Pipeline", c.extensions});
        EXPECT_TRUE(gtk_file_chooser_get_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser)));
        GSList* filters = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(chooser));
        EXPECT_EQ(filters != nullptr, c.filtered);
        // The list is freed, but the filters stay with the chooser, and unref releases the chooser
        // itself.
        g_slist_free(filters);
        g_object_unref(chooser);
    }
}

} // namespace

int main(int argc, char** argv) {
    // GTK is set up before any web view or chooser is made, and before gtest reads the remaining
    // arguments.
    gtk_init(&argc, &argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
