/*
 * Drives the sidecar supervisor end to end against a fake server install, a recording window and
 * captured logs. Shell does the setup hook's part: it picks a port, spawns a server and gives the
 * child and port to the supervisor. start() then runs supervision on a two-thread runtime.
 * Supervision waits for health, navigates the window and keeps probing, and it restarts the server
 * when the process ends, probes fail three times or a foreign process holds the port. Tests read
 * the window calls, the fake server's launch records and the log lines, comparing log positions to
 * check order.
 */
#include "runtime/supervisor.h"

#include <csignal>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/port.h"
#include "runtime/launch.h"
#include "runtime/shutdown.h"
#include "support/fake_server.h"
#include "support/log_capture.h"

using namespace std::chrono_literals;
using orvex::sidecar::SidecarSupervisor;
using orvex::testing::FakeInstall;
using orvex::testing::LogCapture;

namespace {

// Records the window requests in order: "navigate <url>", "error page", "show", "focus", ...
class RecordingWindow : public orvex::WindowOps {
public:
    bool exists() override { return true; }
    // A navigation script is window.location.replace('<url>'). Stripping the prefix and the two
    // closing characters leaves the url; any other script counts as the error page.
    void eval(std::string script) override {
        const std::string prefix = "window.location.replace('";
        push(script.starts_with(prefix)
                 ? "navigate " + script.substr(prefix.size(), script.size() - prefix.size() - 2)
                 : "error page");
    }
    void show() override { push("show"); }
    void unminimize() override { push("unminimize"); }
    void focus() override { push("focus"); }
    // Returns a copy under the lock, because supervisor threads push while the test thread reads.
    std::vector<std::string> calls() {
        std::lock_guard lock(m_);
        return calls_;
    }
    // Polls every 10 ms until at least n calls exist, and returns false at the timeout so tests
    // can assert on it.
    bool wait_for_count(std::size_t n, std::chrono::milliseconds timeout = 20s) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            if (calls().size() >= n) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

private:
    void push(std::string s) {
        std::lock_guard lock(m_);
        calls_.push_back(std::move(s));
    }
    std::mutex m_;
    std::vector<std::string> calls_;
};

// Shortens the deadlines and pauses so a test sees several supervision rounds within seconds. The
// degraded pause of 100 ms is the retry round the missing-files test counts.
orvex::sidecar::SupervisorTiming fast_timing() {
    orvex::sidecar::SupervisorTiming t;
    t.first_deadline = 20s;
    t.restart_deadline = 20s;
    t.healthy_pause = 200ms;
    t.degraded_pause = 100ms;
    t.health = {500ms, 50ms};
    return t;
}

// The setup hook's part: choose a port, start the server, store child then address.
// The runtime comes first so that it is destroyed last: nothing that holds its timers or sockets
// may outlive it.
struct Shell {
    orvex::platform::Runtime runtime{2};
    FakeInstall install;
    std::shared_ptr<RecordingWindow> window = std::make_shared<RecordingWindow>();
    std::shared_ptr<SidecarSupervisor> sup = std::make_shared<SidecarSupervisor>();
    orvex::sidecar::ShellHandle handle;
    std::uint16_t port = 0;

    // mode is JSON telling the fake server how to answer health. with_server false leaves out the
    // server files, so spawning fails.
    explicit Shell(const std::string& mode, bool with_server = true,
                   orvex::sidecar::SupervisorTiming timing = fast_timing(),
                   std::uint16_t chosen_port = 0)
        : install(mode, with_server) {
        // LaunchEnv gets a resource-dir provider, a data-dir provider and an empty third field.
        // Both providers read from the fake install.
        orvex::sidecar::LaunchEnv env{[this] {
                                          return std::expected<std::filesystem::path, std::string>(
                                              install.resource_dir());
                                      },
                                      [this] { return install.data_dir(); },
                                      {}};
        // The spawn function captures env by value, so it outlives this constructor and the
        // supervisor can reuse it for restarts.
        handle = {window, [env](std::uint16_t p) { return orvex::sidecar::spawn_sidecar(env, p); },
                  timing};
        // A chosen port lets a test put a foreign listener on it first; otherwise
        // pick_free_port(0) takes any free port.
        port = chosen_port != 0 ? chosen_port : orvex::sidecar::pick_free_port(0).value();
        // If spawning fails nothing is stored, and the supervisor has no url. The missing-files
        // test relies on this.
        if (auto child = handle.spawn(port)) {
            sup->set_child(*child);
            sup->set_launch_port(port);
        }
    }
    void start() { orvex::sidecar::start_supervisor(runtime, handle, sup); }
    // Supervision is ended and the server killed before the runtime stops. The shutdown tests show
    // that repeating shutdown_sidecar after a test already called it is harmless.
    ~Shell() {
        orvex::sidecar::shutdown_sidecar(*sup);
        runtime.stop();
    }
    std::string url() const { return orvex::sidecar::base_url(port); }
    // The fake server's launches once there are at least `n` (or what there is at the time-out).
    std::vector<nlohmann::json> wait_for_launches(std::size_t n,
                                                  std::chrono::seconds timeout) const {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (install.launches().size() < n && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(10ms);
        return install.launches();
    }
};

bool process_gone(int pid, std::chrono::milliseconds timeout = 10s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        // Signal 0 sends nothing and only checks that the pid can be signalled, so a failure is
        // taken to mean the process is gone.
        if (::kill(pid, 0) != 0) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// True once something accepts connections on 127.0.0.1:port.
bool wait_until_listening(std::uint16_t port, std::chrono::milliseconds timeout = 20s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        // A fresh socket is used for each attempt, since a socket whose connect failed is not
        // reused for another try.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(fd);
        if (up) return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

// Index of the first record containing `needle`, or -1.
long position(const std::vector<std::string>& lines, const std::string& needle) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(needle) != std::string::npos) return static_cast<long>(i);
    return -1;
}

} // namespace

TEST(Supervisor, HealthyStartShowsTheConsole) {
    auto logs = LogCapture::install();
    Shell shell(R"({"health":"ok"})");
    shell.start();
    // A healthy start gives exactly three calls: navigate to the base url with a trailing slash,
    // then show, then focus.
    ASSERT_TRUE(shell.window->wait_for_count(3));
    EXPECT_EQ(shell.window->calls(),
              (std::vector<std::string>{"navigate " + shell.url() + "/", "show", "focus"}));
    EXPECT_TRUE(shell.sup->healthy);
    EXPECT_EQ(shell.sup->consecutive_failures, 0u);
    EXPECT_EQ(logs->matching("Orvex server healthy after").size(), 1u);
}

TEST(Supervisor, AServerThatDiesIsRestartedOnTheSamePortAndTheWindowFollows) {
    auto logs = LogCapture::install();
    auto timing = fast_timing();
    timing.healthy_pause = 3600s; // no probe runs: only the end of the process can start a restart
    Shell shell(R"({"health":"ok"})", true, timing);
    shell.start();
    ASSERT_TRUE(shell.window->wait_for_count(3));
    // Each launch record carries the server's pid, which the test kills directly.
    const int first_pid = shell.install.launches().at(0)["pid"].get<int>();
    ::kill(first_pid, SIGKILL);

    ASSERT_TRUE(logs->wait_for("supervisor: respawn successful"));
    ASSERT_TRUE(shell.window->wait_for_count(6));
    const auto calls = shell.window->calls();
    EXPECT_EQ(std::vector<std::string>(calls.begin() + 3, calls.end()),
              (std::vector<std::string>{"navigate " + shell.url() + "/", "show", "focus"}));
    const auto launches = shell.install.launches();
    ASSERT_EQ(launches.size(), 2u);
    // The restarted server was given the same port as the first.
    EXPECT_EQ(launches[1]["args"][3], std::to_string(shell.port));

    const auto lines = logs->lines();
    // The four log lines must appear in rising positions: degrading, confirmed dead, respawning,
    // then success.
    const long degrading = position(
        lines,
        "warning kestravane_orvex_desktop_lib: supervisor: sidecar process ended — degrading");
    const long dead = position(lines, "warning kestravane_orvex_desktop_lib: supervisor: sidecar "
                                      "confirmed dead (its process ended) — respawning");
    const long respawning =
        position(lines, "info kestravane_orvex_desktop_lib: supervisor: respawning sidecar on " +
                            shell.url());
    const long done =
        position(lines, "info kestravane_orvex_desktop_lib: supervisor: respawn successful");
    EXPECT_GE(degrading, 0);
    EXPECT_LT(degrading, dead);
    EXPECT_LT(dead, respawning);
    EXPECT_LT(respawning, done);
    EXPECT_EQ(position(lines, "probe failed"), -1);
    EXPECT_TRUE(shell.sup->healthy);
    EXPECT_EQ(shell.sup->current_url(), shell.url());
}

TEST(Supervisor, AServerThatStopsAnsweringIsRestartedAfterThreeFailedProbes) {
    auto logs = LogCapture::install();
    Shell shell(R"({"health":"ok"})");
    shell.start();
    ASSERT_TRUE(shell.window->wait_for_count(3));
    const int first_pid = shell.install.launches().at(0)["pid"].get<int>();
    ::kill(first_pid, SIGSTOP); // alive but silent: only the probes can tell

    ASSERT_TRUE(logs->wait_for("supervisor: respawn successful"));
    // The supervisor kills the stopped server as part of the restart, so its pid disappears.
    EXPECT_TRUE(process_gone(first_pid));
    const auto lines = logs->lines();
    const long degrading = position(
        lines,
        "warning kestravane_orvex_desktop_lib: supervisor: sidecar probe failed (1/3) — degrading");
    const long dead = position(lines, "warning kestravane_orvex_desktop_lib: supervisor: sidecar "
                                      "confirmed dead after 3 consecutive failures — respawning");
    // The stopped server may still hold its port for a moment after the kill: any port will do.
    const long respawning =
        position(lines, "info kestravane_orvex_desktop_lib: supervisor: respawning sidecar on ");
    EXPECT_GE(degrading, 0);
    EXPECT_LT(degrading, dead);
    EXPECT_LT(dead, respawning);
    EXPECT_LT(respawning, position(lines, "supervisor: respawn successful"));
    EXPECT_EQ(shell.install.launches().size(), 2u);
}

TEST(Supervisor, AForeignListenerOnTheServersPortIsNeverShownAndTheServerMovesOn) {
    auto logs = LogCapture::install();
    // Another process, not a descendant of the server, answers health on the port first.
    FakeInstall other;
    // This server is started before Shell, so the shell's own server finds the port already taken
    // by a process outside its tree. The supervisor must log that and restart on another port.
    const std::uint16_t port = orvex::sidecar::pick_free_port(0).value();
    auto foreign = orvex::platform::spawn_child(
        {other.server_path(),
         {"--port", std::to_string(port), "--data-dir", other.data_dir()},
         other.data_dir()});
    ASSERT_TRUE(foreign);
    ASSERT_TRUE(wait_until_listening(port));

    Shell shell(R"({"health":"ok"})", true, fast_timing(), port);
    // Nothing has been checked before start, so there is no url yet.
    EXPECT_FALSE(shell.sup->current_url()); // not before the check
    shell.start();
    ASSERT_TRUE(logs->wait_for("supervisor: respawn successful"));
    ASSERT_TRUE(shell.window->wait_for_count(3));

    EXPECT_FALSE(logs->matching("error kestravane_orvex_desktop_lib: supervisor: port " +
                                std::to_string(port) + " is held by another process; not ours")
                     .empty());
    // The first server may be killed before it records its start; the last one is the new one.
    const auto launches = shell.install.launches();
    ASSERT_FALSE(launches.empty());
    const std::string moved_to = launches.back()["args"][3].get<std::string>();
    EXPECT_NE(moved_to, std::to_string(port));
    const std::string url = "http://127.0.0.1:" + moved_to;
    // The window only ever sees the moved url; the foreign server is never navigated to.
    EXPECT_EQ(shell.window->calls(),
              (std::vector<std::string>{"navigate " + url + "/", "show", "focus"}));
    EXPECT_EQ(shell.sup->current_url(), url);
    (void)(*foreign)->kill();
}

TEST(Supervisor, OneFailedProbeDegradesThenRecoversWithoutARestart) {
    auto logs = LogCapture::install();
    // The first phase uses request 1; the loop's probes follow. Request 3 fails once.
    Shell shell(R"({"health":"fail-once-at","request":3})");
    shell.start();
    ASSERT_TRUE(logs->wait_for("supervisor: sidecar recovered (transient probe failure)"));
    ASSERT_TRUE(shell.window->wait_for_count(4));
    const auto lines = logs->lines();
    EXPECT_LT(position(lines, "supervisor: sidecar probe failed (1/3) — degrading"),
              position(lines, "supervisor: sidecar recovered (transient probe failure)"));
    // There is no restart: no respawning line and a single launch. The fourth window call is a
    // fresh navigation after recovery.
    EXPECT_EQ(position(lines, "respawning"), -1);
    EXPECT_EQ(shell.window->calls().at(3), "navigate " + shell.url() + "/");
    EXPECT_EQ(shell.install.launches().size(), 1u);
}

TEST(Supervisor, MissingServerFilesShowTheErrorPageAndRetryEveryRound) {
    auto logs = LogCapture::install();
    // Without server files the constructor's spawn fails. The window then gets the error page and
    // show but no navigate, and each degraded round retries.
    Shell shell(R"({"health":"ok"})", /*with_server=*/false);
    EXPECT_FALSE(shell.sup->current_url());
    shell.start();
    ASSERT_TRUE(shell.window->wait_for_count(2));
    EXPECT_EQ(shell.window->calls(), (std::vector<std::string>{"error page", "show"}));
    EXPECT_TRUE(logs->matching("Orvex server").empty()); // no health wait without an address
    ASSERT_TRUE(
        logs->wait_for("supervisor: respawn failed (no current url): neither native binary"));
    // Every round (500 ms normally, 100 ms here) tries again.
    const auto end = std::chrono::steady_clock::now() + 10s;
    // Polls up to 10 s for three retry lines, roughly 300 ms at 100 ms per round.
    while (logs->matching("respawn failed (no current url)").size() < 3 &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(20ms);
    EXPECT_GE(logs->matching("respawn failed (no current url)").size(), 3u);
}

TEST(Supervisor, ARestartThatNeverBecomesHealthyReportsItsDeadlineAndTriesAgain) {
    auto logs = LogCapture::install();
    auto timing = fast_timing();
    timing.first_deadline = 2s;
    timing.restart_deadline = 2s;
    // A health answer of 404 never counts as healthy. With 2 s deadlines every restart fails, and
    // the test waits for at least three launches.
    Shell shell(R"({"health":"404"})", true, timing);
    shell.start();
    ASSERT_TRUE(logs->wait_for(
        "supervisor: respawn failed: respawned sidecar did not become healthy in 2s"));
    // The first start's server was killed by the restart; later restarts kill their predecessor.
    const auto launches = shell.wait_for_launches(3, 40s);
    ASSERT_GE(launches.size(), 3u);
    EXPECT_TRUE(process_gone(launches[0]["pid"].get<int>()));
    const auto calls = shell.window->calls();
    EXPECT_EQ(calls.at(0), "error page");
    EXPECT_EQ(calls.at(1), "show");
    // No focus is ever requested, because the window only got the error page.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "focus"), 0);
}

TEST(Supervisor, AKickRunsAnImmediateProbe) {
    auto logs = LogCapture::install();
    // The kick line is logged at debug, so the shell logger is lowered to debug here and set back
    // to info afterwards.
    orvex::log::get(orvex::log::shell).set_level(spdlog::level::debug);
    auto timing = fast_timing();
    timing.healthy_pause = 60s; // only a kick can start a probe
    Shell shell(R"({"health":"ok"})", true, timing);
    shell.start();
    ASSERT_TRUE(shell.window->wait_for_count(3));
    // kick is the supervisor's notifier: notifying it ends the loop's wait long before the 60 s
    // pause.
    shell.sup->kick->notify();
    EXPECT_TRUE(logs->wait_for(
        "debug kestravane_orvex_desktop_lib: supervisor: kicked — running immediate probe"));
    orvex::log::get(orvex::log::shell).set_level(spdlog::level::info);
    // A healthy probe adds no window calls.
    EXPECT_EQ(shell.window->calls().size(), 3u);
}

TEST(Shutdown, KillsTheServerOnceAndIsSafeToRepeat) {
    auto logs = LogCapture::install();
    Shell shell(R"({"health":"ok"})");
    shell.start();
    ASSERT_TRUE(shell.window->wait_for_count(3));
    const int pid = shell.install.launches().at(0)["pid"].get<int>();
    orvex::sidecar::shutdown_sidecar(*shell.sup);
    // The second call must do nothing, so exactly one shutdown line is logged.
    orvex::sidecar::shutdown_sidecar(*shell.sup);
    EXPECT_TRUE(process_gone(pid));
    EXPECT_EQ(logs->matching("Orvex Desktop: shutting down JVM sidecar").size(), 1u);
    // Supervision is over: the dead server is not restarted.
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(shell.install.launches().size(), 1u);
}

TEST(Shutdown, DuringARestartsHealthWaitKillsTheServerThatRestartStarted) {
    auto logs = LogCapture::install();
    auto timing = fast_timing();
    timing.first_deadline = 2s;
    // The 2 s first deadline fails fast and starts a restart. The 60 s restart deadline keeps the
    // supervisor in that restart's health wait when shutdown arrives, and both the restarted
    // server and the first one must be gone.
    timing.restart_deadline = 60s;
    Shell shell(R"({"health":"404"})", true, timing);
    shell.start();
    ASSERT_TRUE(logs->wait_for("supervisor: respawning sidecar on"));
    ASSERT_EQ(shell.wait_for_launches(2, 20s).size(), 2u);
    orvex::sidecar::shutdown_sidecar(*shell.sup);
    EXPECT_TRUE(process_gone(shell.install.launches()[1]["pid"].get<int>()));
    EXPECT_TRUE(process_gone(shell.install.launches()[0]["pid"].get<int>()));
}
