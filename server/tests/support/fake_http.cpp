/*
 * Runs a one-thread loopback HTTP server. The constructor binds a free port and starts serve,
 * which polls the listening socket and passes each accepted connection to answer, one at a time.
 * answer reads one request and records it under the mutex that requests() also takes. It then asks
 * the handler for a FakeAnswer and writes a JSON reply, an event stream, or nothing. Connections
 * left open go into hung_ and are closed only by the destructor, after the thread has been joined.
 */
#include "support/fake_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>

namespace orvex::test {
namespace {

// Binding to port 0 on loopback lets the kernel choose a free port. getsockname then reads that
// port back into port.
int bound_socket(std::uint16_t& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket");
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        throw std::runtime_error("bind");
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

std::string lower(std::string s) {
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Head and body of one request; false when the peer closed early.
bool read_request(int fd, FakeRequest& req) {
    std::string data;
    char buf[65536];
    std::size_t head_end = std::string::npos;
    // Reads until the blank line that ends the head. Body bytes that arrive in the same reads stay
    // in data.
    while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
        const auto n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return false;
        data.append(buf, static_cast<std::size_t>(n));
    }
    const auto first_end = data.find("\r\n");
    const auto line = data.substr(0, first_end);
    const auto sp1 = line.find(' ');
    const auto sp2 = line.find(' ', sp1 + 1);
    req.method = line.substr(0, sp1);
    req.target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    std::size_t pos = first_end + 2;
    while (pos < head_end) {
        const auto eol = data.find("\r\n", pos);
        const auto h = data.substr(pos, eol - pos);
        const auto colon = h.find(':');
        if (colon != std::string::npos) {
            auto value = h.substr(colon + 1);
            // Leading spaces are trimmed from values and names are lower-cased, so content-length
            // matches in any case. A repeated header keeps its last value.
            value.erase(0, value.find_first_not_of(' '));
            req.headers[lower(h.substr(0, colon))] = value;
        }
        pos = eol + 2;
    }
    const auto length = req.headers.contains("content-length")
                            ? std::stoul(req.headers["content-length"])
                            : std::size_t{0};
    // The body starts with the bytes already read past the head, then grows until it reaches
    // Content-Length. Without that header it is whatever came with the head.
    req.body = data.substr(head_end + 4);
    while (req.body.size() < length) {
        const auto n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return false;
        req.body.append(buf, static_cast<std::size_t>(n));
    }
    return true;
}

void write_all(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // MSG_NOSIGNAL stops a departed peer from raising SIGPIPE. A failed send just stops
        // writing.
        const auto n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

FakeHttp::FakeHttp(Handler handler) : handler_(std::move(handler)) {
    listen_fd_ = bound_socket(port_);
    ::listen(listen_fd_, 16);
    thread_ = std::thread([this] { serve(); });
}

FakeHttp::~FakeHttp() {
    // The flag is set and the listening socket shut down before the join. That way serve's loop
    // sees stopping_ within one poll timeout and exits.
    stopping_ = true;
    ::shutdown(listen_fd_, SHUT_RDWR);
    thread_.join();
    ::close(listen_fd_);
    for (int fd : hung_)
        ::close(fd);
}

std::vector<FakeRequest> FakeHttp::requests() const {
    std::lock_guard lock(mu_);
    return seen_;
}

void FakeHttp::serve() {
    while (!stopping_) {
        pollfd p{listen_fd_, POLLIN, 0};
        // The 100 ms poll timeout lets the loop recheck stopping_ even when no connection arrives.
        if (::poll(&p, 1, 100) <= 0) continue;
        const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Connections are answered on this thread one by one, so a slow handler delays the next
        // request.
        answer(fd);
    }
}

void FakeHttp::answer(int fd) {
    FakeRequest req;
    if (!read_request(fd, req)) {
        ::close(fd);
        return;
    }
    {
        std::lock_guard lock(mu_);
        // The request is recorded before the handler runs, so it is visible even when the answer
        // hangs.
        seen_.push_back(req);
    }
    const auto a = handler_(req);
    // The socket stays open with no reply, so a client waiting on it runs into its own timeout.
    if (a.hang) {
        hung_.push_back(fd);
        return;
    }
    if (!a.chunks.empty()) {
        write_all(fd, "HTTP/1.1 " + std::to_string(a.status) +
                          " X\r\nContent-Type: text/event-stream\r\nConnection: close\r\n\r\n");
        for (const auto& c : a.chunks) {
            write_all(fd, c);
            // Each chunk is sent on its own with a 5 ms pause, so the client sees the pieces
            // arrive separately.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (a.hold_open) {
            hung_.push_back(fd);
            return;
        }
        ::close(fd);
        return;
    }
    write_all(fd, "HTTP/1.1 " + std::to_string(a.status) +
                      " X\r\nContent-Type: application/json\r\nConnection: close\r\n"
                      "Content-Length: " +
                      std::to_string(a.body.size()) + "\r\n\r\n" + a.body);
    ::close(fd);
}

// Binds a free port and closes it at once, giving a port where nothing listens.
std::uint16_t closed_port() {
    std::uint16_t port = 0;
    ::close(bound_socket(port));
    return port;
}

} // namespace orvex::test
