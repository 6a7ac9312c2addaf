/*
 * Runs a Python HTTPS server as a child process, using a fresh CA and a server certificate made
 * with openssl, to serve files under work_dir/www and log each request to requests.log. The
 * constructor blocks until the child prints its port. url builds loopback URLs from that port,
 * requests reads the log back, and the destructor stops the child. unused_port finds a free
 * loopback port.
 */
#include "https_endpoint.h"

#include <csignal>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "test_support.h"

extern char** environ;

namespace orvex::update::testing {
namespace fs = std::filesystem;

namespace {

// Throws with the first two arguments and the command's output when it exits nonzero, so argv
// needs at least two elements.
void must_run(const std::vector<std::string>& argv) {
    const auto r = run(argv);
    if (r.exit_code != 0)
        throw std::runtime_error(argv[0] + " " + argv[1] + " failed: " + r.output);
}

// A CA and a server certificate signed by it for 127.0.0.1 and localhost.
void make_certificates(const fs::path& dir) {
    // The keys are P-256 EC keys, and -nodes leaves them unencrypted so the server can load them
    // without a passphrase.
    const std::string ec = "ec", curve = "ec_paramgen_curve:prime256v1";
    must_run({"openssl", "req",
              "-x509",   "-newkey",
              ec,        "-pkeyopt",
              curve,     "-nodes",
              "-keyout", (dir / "ca.key").string(),
              "-out",    (dir / "ca.pem").string(),
              "-days",   "2",
              "-subj",   "/CN=Orvex Update Test CA",
              "-addext", "basicConstraints=critical,CA:TRUE",
              "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
    must_run({"openssl", "req", "-newkey", ec, "-pkeyopt", curve, "-nodes", "-keyout",
              (dir / "server.key").string(), "-out", (dir / "server.csr").string(), "-subj",
              "/CN=127.0.0.1"});
    write_file(dir / "server.ext",
               "subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
               "keyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n");
    must_run({"openssl", "x509", "-req", "-in", (dir / "server.csr").string(), "-CA",
              (dir / "ca.pem").string(), "-CAkey", (dir / "ca.key").string(), "-CAcreateserial",
              "-out", (dir / "server.pem").string(), "-days", "2", "-extfile",
              (dir / "server.ext").string()});
}

} // namespace

HttpsEndpoint::HttpsEndpoint(const fs::path& work_dir)
    : root_(work_dir / "www"), ca_file_(work_dir / "ca.pem"), log_(work_dir / "requests.log") {
    fs::create_directories(root_);
    make_certificates(work_dir);
    // The pipe carries the child's stdout. The child gets the write end as descriptor 1 and closes
    // its copy of the read end.
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::vector<std::string> argv{"python3", UPDATE_SERVER_SCRIPT,
                                        "--root",  root_.string(),
                                        "--cert",  (work_dir / "server.pem").string(),
                                        "--key",   (work_dir / "server.key").string(),
                                        "--log",   log_.string()};
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const int rc = ::posix_spawnp(&pid_, "python3", &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string line;
    char c = 0;
    // Reads one byte at a time up to the first newline, which the child writes as its port.
    while (rc == 0 && ::read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    ::close(out[0]);
    // If the spawn failed or no line arrived, a started child is killed and reaped before
    // throwing.
    if (rc != 0 || line.empty()) {
        if (rc == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        throw std::runtime_error("the update endpoint did not start");
    }
    port_ = std::stoi(line);
}

HttpsEndpoint::~HttpsEndpoint() {
    // SIGTERM stops the server, and waitpid reaps it so no zombie is left.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
}

std::string HttpsEndpoint::url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + "/" + path;
}

std::vector<std::string> HttpsEndpoint::requests() const {
    std::vector<std::string> lines;
    std::istringstream in(read_file(log_));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Binding to port 0 lets the kernel pick a free loopback port, which is read back before the
// socket closes, so nothing listens there afterwards.
int unused_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

} // namespace orvex::update::testing
