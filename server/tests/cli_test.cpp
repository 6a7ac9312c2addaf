// The command line as the desktop shell uses it, and what a mistake in it does.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/http_client.h"
#include "support/server_process.h"

namespace orvex::test {
namespace {

// Each bad command line must exit with status 2 and print both its specific reason and the usage
// text to stderr. A port of 99999 must be rejected, and --help alone exits 0.
TEST(CommandLine, BadArgumentsExitWithStatusTwoAndSayWhy) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--headless", "--port", "0", "--data-dir", "/tmp/x", "--bogus"},
         "unknown option '--bogus'"},
        {{"--headless", "--port", "0", "--data-dir"}, "option '--data-dir' needs a value"},
        {{"--headless", "--data-dir", "/tmp/x"}, "missing required option '--port'"},
        {{"--port", "99999", "--data-dir", "/tmp/x"}, "invalid port"},
    };
    for (const auto& c : cases) {
        auto r = run_to_exit(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.stderr_text.find(c.message), std::string::npos) << r.stderr_text;
        EXPECT_NE(r.stderr_text.find("Usage:"), std::string::npos);
    }
    EXPECT_EQ(run_to_exit({"--help"}).status, 0);
}

// The plugin-host options point at paths inside a temporary directory that the test never fills.
// The server must still start and answer the version endpoint, and it must create the plugins
// directory itself.
TEST(CommandLine, PluginHostFormStartsAndAnswersHealth) {
    auto jre = make_temp_dir("orvex-jre");
    ServerProcess server({"--plugin-host-jre", (jre / "java").string(), "--plugin-host-jar",
                          (jre / "host.jar").string(), "--plugins-dir",
                          (jre / "plugins").string()});
    auto res = Client(server.port()).get("/api/orvex/version");
    EXPECT_EQ(res.status, 200);
    EXPECT_TRUE(std::filesystem::is_directory(jre / "plugins"));
    std::filesystem::remove_all(jre);
}

// The version answer must carry a string version, a boolean dev flag and a string build time. The
// data directory must hold the database and a secret key file that only its owner can read and
// write, with no group or other bits set.
TEST(CommandLine, VersionAnswerAndStateInTheDataDirectory) {
    ServerProcess server;
    auto res = Client(server.port()).get("/api/orvex/version");
    ASSERT_EQ(res.status, 200);
    auto body = res.json();
    EXPECT_TRUE(body["version"].is_string());
    EXPECT_TRUE(body["dev"].is_boolean());
    EXPECT_TRUE(body["buildTimestamp"].is_string());
    EXPECT_TRUE(std::filesystem::exists(server.data_dir() / "orvex.db"));
    auto key = server.data_dir() / "server-secret.key";
    ASSERT_TRUE(std::filesystem::exists(key));
    EXPECT_EQ(std::filesystem::status(key).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(CommandLine, ListensOn127001Only) {
    ServerProcess server;
    // 127.0.0.2 reaches this machine too; a server bound to every address would accept it.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(server.port());
    ::inet_pton(AF_INET, "127.0.0.2", &addr.sin_addr);
    int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::close(fd);
    EXPECT_NE(rc, 0);
}

} // namespace
} // namespace orvex::test
