// Staged release downloads against the real binary, fetching from a local HTTPS server whose
// self-signed certificate the server trusts through CURL_CA_BUNDLE.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "support/session_helpers.h"
#include "updates/staging.h"

namespace orvex::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Serves the directory given as the first argument, answers /to-http with a redirect to a plain
// http URL, silences request logs, binds port 0 and prints the chosen port as its first stdout
// line.
const char* kServeScript = R"PY(
import http.server, ssl, sys
root, cert, key = sys.argv[1:4]
class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *a, **k):
        super().__init__(*a, directory=root, **k)
    def do_GET(self):
        if self.path == "/to-http":
            self.send_response(302)
            self.send_header("Location", "http://127.0.0.1:9/asset.bin")
            self.end_headers()
            return
        super().do_GET()
    def log_message(self, *a):
        pass
httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
ctx.load_cert_chain(cert, key)
httpd.socket = ctx.wrap_socket(httpd.socket, server_side=True)
print(httpd.server_address[1], flush=True)
httpd.serve_forever()
)PY";

// Runs the command through the shell and returns std::system's raw result, so only zero counts as
// success.
int run(const std::string& command) {
    return std::system(command.c_str());
}

// A throw-away HTTPS file server on a free loopback port, stopped by its process id.
class HttpsAssets {
public:
    explicit HttpsAssets(const fs::path& dir) : dir_(dir) {
        fs::create_directories(dir_ / "www");
        const auto cert = (dir_ / "cert.pem").string(), key = (dir_ / "key.pem").string();
        if (run("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
                key + "' -out '" + cert + "' >/dev/null 2>&1") != 0)
            throw std::runtime_error("openssl req failed");
        std::ofstream(dir_ / "serve.py") << kServeScript;
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe failed");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            const auto script = (dir_ / "serve.py").string(), www = (dir_ / "www").string();
            execlp("python3", "python3", script.c_str(), www.c_str(), cert.c_str(), key.c_str(),
                   nullptr);
            _exit(127);
        }
        close(out[1]);
        // A single read into a zeroed 32-byte buffer, keeping the last byte as terminator, so atoi
        // turns "40211\n" into 40211.
        char buf[32] = {};
        const auto n = read(out[0], buf, sizeof buf - 1);
        close(out[0]);
        port_ = n > 0 ? std::atoi(buf) : 0;
        if (port_ <= 0) {
            stop();
            throw std::runtime_error("https asset server did not start");
        }
        // The certificate is self-signed, so it doubles as the CA bundle.
        ca_bundle_ = cert;
    }
    ~HttpsAssets() { stop(); }

    void put(const std::string& name, const std::string& content) const {
        std::ofstream(dir_ / "www" / name, std::ios::binary) << content;
    }
    std::string url(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(port_) + "/" + path;
    }
    const std::string& ca_bundle() const { return ca_bundle_; }

private:
    // SIGKILL then waitpid reaps the python child; resetting pid_ to -1 makes a later call do
    // nothing.
    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    fs::path dir_;
    pid_t pid_ = -1;
    int port_ = 0;
    std::string ca_bundle_;
};

const std::string kAsset = "orvex release asset\n";

class UpdateDownloads : public ::testing::Test {
protected:
    // Runs once for the suite, so every test shares one certificate and asset server while still
    // getting its own ServerProcess. setenv comes before any fixture is built, since the child
    // takes its environment at fork.
    static void SetUpTestSuite() {
        tls_dir_ = make_temp_dir("orvex-updates-tls");
        assets_ = new HttpsAssets(tls_dir_);
        assets_->put("asset.bin", kAsset);
        // The server inherits this and trusts the test's certificate.
        setenv("CURL_CA_BUNDLE", assets_->ca_bundle().c_str(), 1);
    }
    // Deleting assets_ kills the python server before its directory is removed.
    static void TearDownTestSuite() {
        delete assets_;
        assets_ = nullptr;
        std::error_code ec;
        fs::remove_all(tls_dir_, ec);
    }

    ServerProcess server;
    Client admin{server.port(), admin_token(server.port())};
    // Staged downloads land in updates under the per-test data directory.
    fs::path staging() const { return server.data_dir() / "updates"; }
    std::vector<std::string> staged_names() const {
        std::vector<std::string> names;
        std::error_code ec;
        // With the error_code overload, a staging directory that was never created yields an empty
        // list, as after only refused requests.
        for (const auto& e : fs::directory_iterator(staging(), ec))
            names.push_back(e.path().filename());
        return names;
    }
    // Hashes the served file straight from disk, the value a download must reproduce.
    std::string asset_sha() const { return *updates::file_sha256(tls_dir_ / "www" / "asset.bin"); }

    static inline fs::path tls_dir_;
    static inline HttpsAssets* assets_ = nullptr;
};

// The staged file is reported with its size, hash and absolute path, and the listing repeats those
// values along with a modification time.
TEST_F(UpdateDownloads, StoresTheAssetWhenTheHashMatchesAndListsIt) {
    auto res = admin.post("/api/orvex/updates/download", {{"assetUrl", assets_->url("asset.bin")},
                                                          {"filename", "orvex-2.8.0.bin"},
                                                          {"expectedSha256", asset_sha()}});
    ASSERT_EQ(res.status, 200) << res.body;
    EXPECT_EQ(res.json()["filename"], "orvex-2.8.0.bin");
    EXPECT_EQ(res.json()["sizeBytes"], kAsset.size());
    EXPECT_EQ(res.json()["sha256"], asset_sha());
    const fs::path stored = res.json()["path"].get<std::string>();
    EXPECT_EQ(stored, staging() / "orvex-2.8.0.bin");
    std::ifstream in(stored, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kAsset);

    auto list = admin.get("/api/orvex/updates/downloads").json()["downloads"];
    ASSERT_EQ(list.size(), 1U);
    EXPECT_EQ(list[0]["filename"], "orvex-2.8.0.bin");
    EXPECT_EQ(list[0]["sizeBytes"], kAsset.size());
    EXPECT_EQ(list[0]["sha256"], asset_sha());
    EXPECT_EQ(list[0]["path"], stored.string());
    EXPECT_TRUE(list[0]["modifiedAt"].is_string());
}

TEST_F(UpdateDownloads, WithoutAnExpectedHashStoresAndReportsTheHash) {
    auto res = admin.post("/api/orvex/updates/download",
                          {{"assetUrl", assets_->url("asset.bin")}, {"filename", "plain.bin"}});
    ASSERT_EQ(res.status, 200) << res.body;
    EXPECT_EQ(res.json()["sha256"], asset_sha());
}

TEST_F(UpdateDownloads, KeepsNothingWhenTheTransferOrTheHashFails) {
    struct Case {
        json body;
        int status;
        std::string message_part;
    };
    // The first case sends a hash other than the asset's and expects 422; a missing file and a
    // redirect from HTTPS to plain HTTP both expect 502. None of them may leave a staged or
    // partial file.
    const Case cases[] = {
        {{{"assetUrl", assets_->url("asset.bin")},
          {"filename", "bad.bin"},
          {"expectedSha256", std::string(64, '0')}},
         422,
         "SHA-256 mismatch"},
        {{{"assetUrl", assets_->url("missing.bin")}, {"filename", "missing.bin"}},
         502,
         "Download failed"},
        {{{"assetUrl", assets_->url("to-http")}, {"filename", "redirected.bin"}},
         502,
         "Download failed"},
    };
    for (const auto& c : cases) {
        auto res = admin.post("/api/orvex/updates/download", c.body);
        EXPECT_EQ(res.status, c.status) << c.body.dump() << " " << res.body;
        EXPECT_NE(res.json().value("error", "").find(c.message_part), std::string::npos)
            << res.body;
    }
    EXPECT_EQ(staged_names(), std::vector<std::string>{}) << "no file and no part file left";
    EXPECT_EQ(admin.get("/api/orvex/updates/downloads").json()["downloads"], json::array());
}

TEST_F(UpdateDownloads, RefusesPlainHttpAndHostileNamesWithoutStoring) {
    // Each body fails one check: plain http, then filenames that are dot-dot, climb out with ../,
    // hold a slash, are absolute, embed a NUL byte or are empty. The NUL name is built with an
    // explicit length of 8 so the byte survives.
    const json bodies[] = {
        {{"assetUrl", "http://127.0.0.1:1/asset.bin"}, {"filename", "a.bin"}},
        {{"assetUrl", assets_->url("asset.bin")}, {"filename", ".."}},
        {{"assetUrl", assets_->url("asset.bin")}, {"filename", "../../escaped.bin"}},
        {{"assetUrl", assets_->url("asset.bin")}, {"filename", "sub/dir.bin"}},
        {{"assetUrl", assets_->url("asset.bin")}, {"filename", "/tmp/abs.bin"}},
        {{"assetUrl", assets_->url("asset.bin")}, {"filename", std::string("nul\0.bin", 8)}},
        {{"assetUrl", assets_->url("asset.bin")}, {"filename", ""}},
    };
    for (const auto& body : bodies) {
        auto res = admin.post("/api/orvex/updates/download", body);
        EXPECT_EQ(res.status, 400) << body.dump() << " " << res.body;
        EXPECT_FALSE(res.json().value("error", "").empty());
    }
    // Repeats the http case to pin its exact message.
    EXPECT_EQ(admin.post("/api/orvex/updates/download", bodies[0]).json()["error"],
              "The asset URL must be an https:// address.");
    EXPECT_EQ(staged_names(), std::vector<std::string>{});
    // The ../../ name resolved from the staging directory would reach the parent of the data
    // directory, and a single ../ would reach the data directory, so both places are checked.
    EXPECT_FALSE(fs::exists(server.data_dir() / "escaped.bin"));
    EXPECT_FALSE(fs::exists(server.data_dir().parent_path() / "escaped.bin"));
}

TEST_F(UpdateDownloads, DeleteRemovesOneStagedFileAndReportsMissingOnes) {
    for (const auto* name : {"keep.bin", "drop me.bin"}) {
        ASSERT_EQ(admin
                      .post("/api/orvex/updates/download",
                            {{"assetUrl", assets_->url("asset.bin")}, {"filename", name}})
                      .status,
                  200);
    }
    // The space in "drop me.bin" is sent as %20, and 204 means it was removed.
    EXPECT_EQ(admin.del("/api/orvex/updates/downloads/drop%20me.bin").status, 204);
    auto list = admin.get("/api/orvex/updates/downloads").json()["downloads"];
    ASSERT_EQ(list.size(), 1U);
    EXPECT_EQ(list[0]["filename"], "keep.bin");

    // A second delete of the same file finds nothing; .. is refused with 400 both as written and
    // encoded as %2E%2E, and keep.bin stays in place.
    EXPECT_EQ(admin.del("/api/orvex/updates/downloads/drop%20me.bin").status, 404);
    EXPECT_EQ(admin.del("/api/orvex/updates/downloads/..").status, 400);
    EXPECT_EQ(admin.del("/api/orvex/updates/downloads/%2E%2E").status, 400);
    EXPECT_TRUE(fs::exists(staging() / "keep.bin"));
}

TEST_F(UpdateDownloads, OnlyAdministratorsManageDownloads) {
    Client anonymous(server.port());
    // A client without a token gets 401 for both the listing and a download, and nothing is
    // staged.
    EXPECT_EQ(anonymous.get("/api/orvex/updates/downloads").status, 401);
    EXPECT_EQ(anonymous
                  .post("/api/orvex/updates/download",
                        {{"assetUrl", assets_->url("asset.bin")}, {"filename", "x.bin"}})
                  .status,
              401);
    EXPECT_EQ(staged_names(), std::vector<std::string>{});
}

} // namespace
} // namespace orvex::test
