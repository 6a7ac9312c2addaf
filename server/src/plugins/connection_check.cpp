/*
 * Checks a plugin's settings and, where it can, proves its service address answers.
 * check_connection first runs field_problem over every configured field. It then picks the first
 * field whose key contains "url" and reads that value with parse_endpoint, a hand-written parser
 * built from authority, host_port and url_tail. It opens a TCP connection only when is_loopback
 * accepts the host. tcp_connects does a non-blocking connect bounded by the caller's timeout, and
 * every failure comes back as a readable reason rather than an error.
 */
#include "plugins/connection_check.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "util/text_pattern.h"

namespace orvex::plugins {
namespace {

using nlohmann::json;

// Takes only hosts that check_connection has already passed through is_loopback. "::1" gets an
// IPv6 socket and every other host an IPv4 one. On failure `why` receives the reason, and the
// socket is closed on every path after it opens.
bool tcp_connects(const Endpoint& ep, std::chrono::milliseconds timeout, std::string& why) {
    const bool v6 = ep.host == "::1";
    const int fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    sockaddr_storage addr{};
    socklen_t len = 0;
    if (v6) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&addr);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(static_cast<std::uint16_t>(ep.port));
        a->sin6_addr = in6addr_loopback;
        len = sizeof(sockaddr_in6);
    } else {
        auto* a = reinterpret_cast<sockaddr_in*>(&addr);
        a->sin_family = AF_INET;
        a->sin_port = htons(static_cast<std::uint16_t>(ep.port));
        ::inet_pton(AF_INET, ep.host == "localhost" ? "127.0.0.1" : ep.host.c_str(), &a->sin_addr);
        len = sizeof(sockaddr_in);
    }
    int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), len);
    // A non-blocking connect normally returns EINPROGRESS. poll waits until the socket is writable
    // or the timeout runs out, and SO_ERROR then holds the real result of the connect.
    if (rc != 0 && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        rc = ::poll(&p, 1, static_cast<int>(timeout.count()));
        if (rc == 0) {
            ::close(fd);
            why = "timed out";
            return false;
        }
        int err = 0;
        socklen_t el = sizeof(err);
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &el);
        rc = err == 0 ? 0 : -1;
        // errno is set from SO_ERROR so that the strerror call below reports why the delayed
        // connect failed.
        errno = err;
    }
    if (rc != 0) why = std::strerror(errno);
    ::close(fd);
    return rc == 0;
}

// Matches keys case-insensitively, so "baseUrl", "URL" and "serverUrl" all count, and the first
// match in field order wins. Returns an empty string when no key contains "url".
std::string address_field(const json& fields) {
    for (const auto& f : fields) {
        const auto key = f.value("key", "");
        std::string lower;
        for (char c : key)
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower.find("url") != std::string::npos) return key;
    }
    return {};
}

} // namespace

bool is_loopback(const std::string& host) {
    if (host == "localhost" || host == "::1") return true;
    in_addr a{};
    return ::inet_pton(AF_INET, host.c_str(), &a) == 1 && (ntohl(a.s_addr) >> 24) == 127;
}

namespace {

struct Authority {
    std::string host;
    std::string port; // empty when not given
};

// What may follow the authority: nothing, or a path, query or fragment on one line.
bool url_tail(std::string_view t) {
    // For example, "" and "/db?x=1" pass, while "x" and "/a\nb" fail.
    return t.empty() || (std::string_view("/?#").find(t.front()) != std::string_view::npos &&
                         t.find_first_of("\r\n") == std::string_view::npos);
}

// `host` then an optional `:port` (1 to 5 digits) then the tail.
std::optional<Authority> host_port(std::string_view host, std::string_view rest) {
    if (rest.empty() || rest.front() != ':') {
        if (!url_tail(rest)) return std::nullopt;
        return Authority{std::string(host), {}};
    }
    // The result is the count of digits after ':'. For ":8080/x", the first non-digit from index 1
    // is at 5, giving 4 digits. For a bare ":", find returns npos, min caps it at size 1, and the
    // count is 0, so it is refused.
    const auto digits = std::min(rest.find_first_not_of("0123456789", 1), rest.size()) - 1;
    if (digits < 1 || digits > 5 || !url_tail(rest.substr(1 + digits))) return std::nullopt;
    return Authority{std::string(host), std::string(rest.substr(1, digits))};
}

// A bracketed host ("[::1]") or a run without ':', '/', '?', '#', each tried in that order.
std::optional<Authority> authority(std::string_view a) {
    if (a.starts_with('[')) {
        const auto close = a.find(']');
        // The test close > 1 refuses an empty "[]". If the bracketed form fails, the plain run
        // below is still tried.
        if (close != std::string_view::npos && close > 1) {
            if (auto got = host_port(a.substr(0, close + 1), a.substr(close + 1))) return got;
        }
    }
    const auto end = std::min(a.find_first_of(":/?#"), a.size());
    if (end == 0) return std::nullopt;
    // For "h:5432/db" the host is "h" and host_port is left ":5432/db".
    return host_port(a.substr(0, end), a.substr(end));
}

} // namespace

// scheme "://" [userinfo "@"] host [":" port] [path], read by hand: a pattern engine recurses
// per character and a long URL would exhaust the stack.
std::optional<Endpoint> parse_endpoint(const std::string& url) {
    const std::string_view u(url);
    if (u.empty() || !std::isalpha(static_cast<unsigned char>(u.front()))) return std::nullopt;
    const auto scheme_end =
        u.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+.-");
    if (scheme_end == std::string_view::npos || u.substr(scheme_end, 3) != "://")
        return std::nullopt;
    const auto after = u.substr(scheme_end + 3);
    std::optional<Authority> found;
    if (const auto at = after.find_first_of("@/");
        at != std::string_view::npos && after[at] == '@') {
        found = authority(after.substr(at + 1));
    }
    if (!found) found = authority(after);
    if (!found) return std::nullopt;
    static const std::map<std::string, int> defaults{{"http", 80},       {"https", 443},
                                                     {"ws", 80},         {"wss", 443},
                                                     {"postgres", 5432}, {"postgresql", 5432}};
    std::string scheme(u.substr(0, scheme_end));
    for (auto& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    Endpoint ep;
    ep.host = found->host;
    // Brackets are stripped so that "[::1]" reaches is_loopback and tcp_connects as "::1".
    if (ep.host.front() == '[') ep.host = ep.host.substr(1, ep.host.size() - 2);
    if (!found->port.empty()) {
        ep.port = std::stoi(found->port);
    } else if (auto it = defaults.find(scheme); it != defaults.end()) {
        ep.port = it->second;
    }
    // A scheme outside the defaults map with no explicit port leaves the port at 0, so it is
    // refused here, as is an explicit port of 0 or one above 65535.
    if (ep.port <= 0 || ep.port > 65535) return std::nullopt;
    return ep;
}

std::string field_problem(const json& field, const std::string& value) {
    const auto label = field.value("label", field.value("key", ""));
    // An empty optional value is never checked against its pattern.
    if (value.empty()) return field.value("required", false) ? label + " is required" : "";
    const auto pattern = field.value("pattern", "");
    if (pattern.empty()) return "";
    const auto compiled = TextPattern::compile(pattern);
    if (!compiled) return ""; // a pattern we cannot read is not the user's fault
    // The value passes when found_in reports the pattern in it. The field's errorMessage replaces
    // the generic wording when it is present.
    if (!compiled->found_in(value))
        return field.value("errorMessage", label + " format looks wrong");
    return "";
}

CheckResult check_connection(const json& fields, const json& values,
                             std::chrono::milliseconds timeout) {
    // Fields are checked in configFields order, and the first problem ends the check before any
    // network attempt.
    for (const auto& f : fields) {
        const auto v = values.value(f.value("key", ""), "");
        if (auto p = field_problem(f, v); !p.empty()) return {false, p};
    }
    const auto key = address_field(fields);
    if (key.empty()) {
        return {true,
                "All required settings are present; this plugin has no service address to contact"};
    }
    const auto url = values.value(key, "");
    // An address field left empty still counts as success, because required-ness was already
    // enforced above.
    if (url.empty()) return {true, "All required settings are present; no service address is set"};
    auto ep = parse_endpoint(url);
    if (!ep) return {false, "The service address is not a valid URL with a host"};
    const auto where = ep->host + ":" + std::to_string(ep->port);
    // Any host outside loopback is reported as not contacted, and the result counts as a failure.
    if (!is_loopback(ep->host)) {
        return {false, "Not contacted: only loopback addresses are reachable from this server (" +
                           where + ")"};
    }
    std::string why;
    if (!tcp_connects(*ep, timeout, why))
        return {false, "Could not connect to " + where + ": " + why};
    return {true, "Connected to " + where};
}

} // namespace orvex::plugins
