// What keeps the server's files and first-run set-up to the user who runs it.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "auth/peer.h"
#include "support/session_helpers.h"

namespace orvex::test {
namespace {

namespace fs = std::filesystem;

mode_t mode_of(const fs::path& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return 07777;
    return st.st_mode & 07777;
}

TEST(Hardening, DataDirectoryAndDatabaseFilesAreOwnerOnly) {
    const auto parent = make_temp_dir("orvex-modes");
    const auto data = parent / "data";
    fs::create_directories(data);
    ::chmod(data.c_str(), 0755);
    {
        ServerProcess server({"--plugins-dir", (parent / "new" / "plugins").string()}, data);
        register_admin(server.port()); // writes through the log, so -wal and -shm exist
        EXPECT_EQ(mode_of(data), 0700U) << "an existing data directory of ours";
        EXPECT_EQ(mode_of(parent / "new" / "plugins"), 0700U) << "a directory the server creates";
        for (const char* file : {"orvex.db", "orvex.db-wal", "orvex.db-shm", "server-secret.key"}) {
            ASSERT_TRUE(fs::exists(data / file)) << file;
            EXPECT_EQ(mode_of(data / file) & 077, 0U)
                << file << " is " << std::oct << mode_of(data / file);
        }
    }
    fs::remove_all(parent);
}

constexpr std::string_view kTables =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout "
    "inode\n"
    "   0: 0100007F:1F90 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 "
    "100\n"
    "   1: 0100007F:9C40 0100007F:1F90 01 00000000:00000000 00:00000000 00000000  1000        0 "
    "101\n"
    "   2: 0100007F:1F90 0100007F:9C40 01 00000000:00000000 00:00000000 00000000     0        0 "
    "102\n"
    "   3: 0100007F:9C41 0100007F:1F91 01 00000000:00000000 00:00000000 00000000    33        0 "
    "103\n"
    "   0: 0000000000000000FFFF00000100007F:9C42 0000000000000000FFFF00000100007F:1F90 01 "
    "00000000:00000000 00:00000000 00000000  1001        0 104\n"
    "   1: 00000000000000000000000001000000:9C43 00000000000000000000000001000000:1F90 01 "
    "00000000:00000000 00:00000000 00000000  1002        0 105\n";

TEST(PeerUid, FindsTheClientSocketsRowInTheKernelTables) {
    const auth::SocketEnd server{"127.0.0.1", 8080};
    const struct {
        const char* name;
        auth::SocketEnd local;
        auth::SocketEnd client;
        std::optional<uid_t> uid;
    } cases[] = {
        {"the client's row, not the server's end of it", server, {"127.0.0.1", 40000}, 1000},
        {"another port pair", server, {"127.0.0.1", 40001}, std::nullopt},
        {"an IPv4 client in the IPv6 table", server, {"127.0.0.1", 40002}, 1001},
        {"an IPv6 client", {"::1", 8080}, {"::1", 40003}, 1002},
        {"no such connection", server, {"127.0.0.1", 50000}, std::nullopt},
        {"not an address", server, {"localhost", 40000}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(auth::peer_uid_in(kTables, c.local, c.client), c.uid) << c.name;
}

// Runs `req` against the server as the unprivileged account and answers its status and body.
std::pair<int, std::string> send_as_nobody(std::uint16_t port, const HttpRequest& req) {
    int fds[2];
    if (::pipe(fds) != 0) return {-1, "pipe failed"};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        auto res = send(port, req);
        const auto text = std::to_string(res.status) + "\n" + res.body;
        (void)!::write(fds[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        out.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    const auto nl = out.find('\n');
    if (nl == std::string::npos) return {-1, "child exited " + std::to_string(status)};
    return {std::stoi(out.substr(0, nl)), out.substr(nl + 1)};
}

TEST(Hardening, OnlyTheAccountRunningTheServerIsAnswered) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to connect as another account";
    ServerProcess server;
    HttpRequest reg;
    reg.method = "POST";
    reg.target = "/api/auth/register";
    reg.headers["Content-Type"] = "application/json";
    reg.body = nlohmann::json{{"username", "intruder"}, {"password", "long-enough-1"}}.dump();
    HttpRequest probe;
    probe.target = "/api/auth/users-exist";
    for (const auto* req : {&reg, &probe}) {
        auto [status, body] = send_as_nobody(server.port(), *req);
        EXPECT_EQ(status, 403) << req->target << ": " << body;
        EXPECT_NE(body.find("another local account"), std::string::npos) << body;
    }
    EXPECT_EQ(Client(server.port()).get("/api/auth/users-exist").json()["exists"], false)
        << "the refused registration made no account";
    register_admin(server.port());
}

} // namespace
} // namespace orvex::test
