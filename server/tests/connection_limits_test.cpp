// What hostile or broken clients do to the server: deep JSON, huge URLs, malformed requests,
// readers that stop or reset, connection floods, subscribers that never read, expired tokens.
// Every case ends by checking that the server still answers.
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "auth/jwt.h"
#include "auth/keys.h"
#include "support/session_helpers.h"
#include "util/ids.h"

namespace orvex::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Opens a blocking loopback TCP connection and returns its descriptor, or -1 on failure. A
// positive receive_buffer is set before connect so the small window applies from the handshake.
// That makes the server's sends fill up after little data.
int dial(std::uint16_t port, int receive_buffer = 0) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (receive_buffer > 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Writes until everything is sent or send reports an error. MSG_NOSIGNAL stops a reset peer from
// raising SIGPIPE in the test process. Failures are dropped quietly, so callers judge the outcome
// from what they read back.
void send_all(int fd, std::string_view data) {
    while (!data.empty()) {
        const auto n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n <= 0) return;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Everything the server sends until it closes, or until the time is up.
std::string read_until_closed(int fd, std::chrono::milliseconds limit = 5s) {
    std::string out;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    char buf[8192];
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        // Polling in 100 ms steps keeps the deadline checked often. A recv of 0, meaning an
        // orderly close, or an error ends the read.
        if (poll(&p, 1, 100) <= 0) continue;
        const auto n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

// Sends one raw request on a new connection and returns the whole reply, up to the server's close
// or 5 seconds.
std::string exchange(std::uint16_t port, std::string_view raw) {
    const int fd = dial(port);
    send_all(fd, raw);
    auto answer = read_until_closed(fd);
    close(fd);
    return answer;
}

// Linger on with a zero timeout makes close send a reset instead of a normal FIN, so the server
// sees the peer abort in the middle of an answer.
void reset_and_close(int fd) {
    const linger hard{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    close(fd);
}

// Liveness probe. Only a 200 from the version endpoint counts, and any exception from the client,
// such as a refused connection, counts as not answering.
bool answers(std::uint16_t port) {
    try {
        return Client(port).get("/api/orvex/version").status == 200;
    } catch (const std::exception&) {
        return false;
    }
}

// Counts the entries in the process's /proc fd directory, which works on Linux only. Any error,
// including a process that has gone, stops the count and returns what was seen so far, possibly 0.
std::size_t open_descriptors(pid_t pid) {
    std::size_t n = 0;
    std::error_code ec;
    for (auto it = fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
        ++n;
    }
    return n;
}

// Finds the VmRSS line in /proc/<pid>/status. stol skips the spaces after the label and stops at "
// kB", so the value is in kilobytes. Returns -1 when no such line is found.
long resident_kb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
    }
    return -1;
}

// Waits (bounded) for cond to hold.
template <class F> bool eventually(F cond, std::chrono::milliseconds limit = 5s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        // cond is tried once more after the deadline, so a condition that became true during the
        // last sleep still counts.
        if (cond()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return cond();
}

// Builds a register body whose username is an array nested levels deep; for example, 2 gives
// {"username":[[]]}. The outer object adds one level, so 63 arrays make 64 levels and 64 arrays
// make 65.
std::string nested(std::size_t levels) {
    return "{\"username\":" + std::string(levels, '[') + std::string(levels, ']') + "}";
}

// All three bodies must get 400, but only those past 63 arrays must name the 64-level bound. 63
// arrays plus the object reach exactly 64 levels, which is not deeper than the bound.
TEST(HostileInput, DeepJsonIsRefusedAndTheServerLives) {
    ServerProcess server;
    Client c(server.port());
    const struct {
        std::size_t levels;
        int status;
    } cases[] = {{63, 400}, {200000, 400}, {64, 400}};
    for (const auto& k : cases) {
        auto res = c.raw("POST", "/api/auth/register", nested(k.levels));
        EXPECT_EQ(res.status, k.status) << k.levels;
        if (k.levels > 63) {
            EXPECT_NE(res.body.find("deeper than 64"), std::string::npos)
                << res.body.substr(0, 200);
        }
    }
    EXPECT_TRUE(answers(server.port()));
}

// Every raw request must get a status line back before the server closes the connection. The 100
// 000-byte target and the 40 000-byte header get 431. An unparseable request line, an unknown HTTP
// version and a header line with no colon get 400.
TEST(HostileInput, HugeUrlsAndMalformedRequestsAreAnsweredNotDropped) {
    ServerProcess server;
    const std::string long_target = "/api/orvex/version?q=" + std::string(100000, 'a');
    const struct {
        std::string raw;
        std::string status_line;
    } cases[] = {
        {"GET " + long_target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "HTTP/1.1 431"},
        {"GARBAGE\r\n\r\n", "HTTP/1.1 400"},
        {"GET / HTTP/9.z\r\n\r\n", "HTTP/1.1 400"},
        {"GET / HTTP/1.1\r\nNo colon here\r\n\r\n", "HTTP/1.1 400"},
        {"GET / HTTP/1.1\r\nX-Big: " + std::string(40000, 'b') + "\r\n\r\n", "HTTP/1.1 431"},
    };
    for (const auto& k : cases) {
        const auto answer = exchange(server.port(), k.raw);
        EXPECT_TRUE(answer.starts_with(k.status_line))
            << k.raw.substr(0, 40) << " -> " << answer.substr(0, 80);
    }
    EXPECT_TRUE(answers(server.port()));
}

// A console folder with one large file, so that an answer outlasts the socket buffers.
fs::path big_console(const fs::path& dir) {
    fs::create_directories(dir);
    fs::copy_file(fixture_console() + "/index.html", dir / "index.html");
    // 24U << 20 bytes is 24 MiB, far more than a 4096-byte receive buffer plus the kernel send
    // buffers can hold, so each download stays unfinished.
    std::ofstream(dir / "big.bin", std::ios::binary) << std::string(24U << 20, 'x');
    return dir;
}

// Twenty clients with tiny receive buffers request the large file and never read it. While they
// stall, the server must hold more than 20 extra descriptors. Once every client resets, the count
// must fall back to the baseline, which shows that a reset in the middle of a send releases both
// the socket and the file.
TEST(SlowClients, ReadersThatStallThenResetLeaveNoDescriptorBehind) {
    const auto dir = make_temp_dir("orvex-console");
    ServerProcess server({"--console-dir", big_console(dir / "console").string()});
    ASSERT_TRUE(answers(server.port()));
    const auto before = open_descriptors(server.pid());
    std::vector<int> clients;
    for (int i = 0; i < 20; ++i) {
        const int fd = dial(server.port(), 4096);
        ASSERT_GE(fd, 0);
        send_all(fd, "GET /big.bin HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
                         "\r\n\r\n");
        clients.push_back(fd);
    }
    std::this_thread::sleep_for(500ms); // the answers block on full buffers
    EXPECT_GT(open_descriptors(server.pid()), before + 20)
        << "each stalled answer holds a socket and a file";
    for (int fd : clients)
        reset_and_close(fd);
    EXPECT_TRUE(eventually([&] { return open_descriptors(server.pid()) <= before; }))
        << open_descriptors(server.pid()) << " open, " << before << " before";
    EXPECT_TRUE(answers(server.port()));
    fs::remove_all(dir);
}

// Raises this process's soft open-file limit to its hard limit so it can hold the 2000 client
// sockets. Errors from getrlimit and setrlimit are ignored.
void raise_own_descriptor_limit() {
    rlimit lim{};
    getrlimit(RLIMIT_NOFILE, &lim);
    lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_NOFILE, &lim);
}

// 2000 connections held open at once against a server limited to 1024 descriptors and allowed
// more connections than that, so that accepting runs out of descriptors.
TEST(SlowClients, AFloodOfConnectionsLeavesTheServerAnsweringAndItsLogSmall) {
    raise_own_descriptor_limit();
    const struct {
        unsigned long open_files;
        std::vector<std::string> args;
    } cases[] = {{1024, {"--max-connections", "4000"}}};
    for (const auto& k : cases) {
        const auto log = make_temp_dir("orvex-log") / "server.log";
        // Launch gives the server its open-file limit and the path of its log file.
        ServerProcess server(k.args, {}, Launch{k.open_files, log});
        ASSERT_TRUE(answers(server.port()));
        const auto log_before = fs::file_size(log);
        std::vector<int> flood;
        // Connections that fail to open are skipped. More than 1000 must succeed for the flood to
        // reach the server's descriptor limit.
        for (int i = 0; i < 2000; ++i) {
            const int fd = dial(server.port());
            if (fd >= 0) flood.push_back(fd);
        }
        EXPECT_GT(flood.size(), 1000U);
        std::this_thread::sleep_for(1500ms);
        for (int fd : flood)
            close(fd);
        // Every queued connection is accepted and ended first, each with its own owner lookup.
        EXPECT_TRUE(eventually([&] { return answers(server.port()); }, 60s)) << k.open_files;
        // Growth under 8 KB shows that running out of descriptors is not logged once for every
        // failed accept.
        const auto grown = fs::file_size(log) - log_before;
        EXPECT_LT(grown, 8U * 1024)
            << k.open_files << " descriptors: the log grew by " << grown << " bytes";
        fs::remove_all(log.parent_path());
    }
}

// The subscriber has a 4096-byte receive buffer and never reads while 250 large agents are
// created. The server's resident size must grow by under 160 MB, and the stream must then end.
// Together these show the slow subscriber was dropped rather than fed from a queue without bound.
TEST(SlowClients, ASubscriberThatStopsReadingIsDroppedAndMemoryStaysBounded) {
    ServerProcess server;
    const auto token = admin_token(server.port());
    Client admin(server.port(), token);
    const int fd = dial(server.port(), 4096);
    ASSERT_GE(fd, 0);
    send_all(fd, "GET /api/orvex/events/stream?token=" + token +
                     " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) + "\r\n\r\n");
    std::this_thread::sleep_for(300ms);
    const auto rss_before = resident_kb(server.pid());
    // Each change sends every agent again: 250 agents of 16 KB make some 500 MB of events.
    const std::string filler(16 * 1024, 'd');
    for (int i = 0; i < 250; ++i) {
        auto res = admin.post("/api/orvex/agents",
                              {{"name", "A" + std::to_string(i)}, {"description", filler}});
        ASSERT_EQ(res.status, 201) << res.body;
    }
    const auto grown_kb = resident_kb(server.pid()) - rss_before;
    // Unbounded, the queue would hold about 500 MB; what remains is the handlers' own churn.
    EXPECT_LT(grown_kb, 160 * 1024) << "the server grew by " << grown_kb << " KB";
    // Once dropped, what was already buffered drains and then the stream ends.
    read_until_closed(fd, 20s);
    // After the drain, a zero-timeout poll must report the socket readable and a nonblocking
    // one-byte recv must return 0, meaning end of stream. A stream still open would have no data
    // waiting, so the check would fail.
    pollfd p{fd, POLLIN, 0};
    char byte = 0;
    EXPECT_TRUE(poll(&p, 1, 0) == 1 && recv(fd, &byte, 1, MSG_DONTWAIT) == 0)
        << "the stream is still open";
    close(fd);
    EXPECT_TRUE(answers(server.port()));
}

// The server's own key signs a copy of a real access token that ends in two seconds.
std::string short_lived(const ServerProcess& server, const std::string& token) {
    auto keys = auth::Keys::load_or_create(server.data_dir());
    // The payload is the middle of the three dot-separated parts. Its exp is set to now plus two
    // seconds, and the claims are signed again with the data directory's key, so the server takes
    // the token as its own.
    const auto first = token.find('.');
    const auto last = token.rfind('.');
    auto claims =
        nlohmann::json::parse(base64url_decode(token.substr(first + 1, last - first - 1)));
    claims["exp"] = std::chrono::duration_cast<std::chrono::seconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count() +
                    2;
    return auth::jwt_sign(claims, keys->signing_key());
}

// An SSE stream and a WebSocket are opened with the two-second token. Each loop reads messages
// until next returns false. Ending under 6 s shows both connections were closed at expiry rather
// than by the 8 s read limit.
TEST(LiveSessions, AreClosedWhenTheirTokenExpires) {
    ServerProcess server;
    const auto token = short_lived(server, admin_token(server.port()));
    const auto start = std::chrono::steady_clock::now();
    SseStream sse(server.port(), "/api/orvex/events/stream?token=" + token);
    ASSERT_EQ(sse.status(), 200);
    WsClient ws(server.port(), "/ws?token=" + token);
    ASSERT_TRUE(ws.next_of("stats"));
    while (sse.next(8s)) {
    }
    while (ws.next(8s)) {
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 6s)
        << "both ended with the token, not by time-out";
    EXPECT_TRUE(answers(server.port()));
}

} // namespace
} // namespace orvex::test
