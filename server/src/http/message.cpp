/*
 * Implements the transport-neutral request and response helpers: header and query lookups that
 * return an empty string when a name is absent, JSON and error answers, and the decoding that
 * turns a raw request target into a path and a query map for the router.
 */
#include "http/message.h"

#include <algorithm>
#include <cctype>

namespace orvex::http {

bool AuthUser::is_admin() const {
    // Role names compare case-insensitively, so "admin", "Admin" and "ADMIN" all count.
    return std::any_of(roles.begin(), roles.end(), [](const std::string& r) {
        std::string up;
        for (char c : r)
            up += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return up == "ADMIN";
    });
}

std::string Request::header(const std::string& lower_name) const {
    auto it = headers.find(lower_name);
    // To callers, a missing header and an empty one look the same.
    return it == headers.end() ? std::string{} : it->second;
}

std::string Request::query_value(const std::string& name) const {
    auto it = query.find(name);
    return it == query.end() ? std::string{} : it->second;
}

Response Response::json(int status, const nlohmann::json& doc) {
    Response r;
    r.status = status;
    // Compact output; invalid UTF-8 inside strings is replaced instead of making dump throw.
    r.body = doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    r.headers.emplace_back("Content-Type", "application/json");
    return r;
}

Response Response::error(int status, std::string_view message) {
    // Every error body has the shape {"error": message}.
    return json(status, {{"error", std::string(message)}});
}

Response Response::no_content() {
    Response r;
    // A 204 carries no body and no Content-Type header.
    r.status = 204;
    return r;
}

Response& Response::with_header(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
}

std::optional<std::string> percent_decode(std::string_view text, bool plus_is_space) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A plus becomes a space only when the caller asks for it, which is the case for query
        // parts; in the path it stays a literal plus.
        if (c == '+' && plus_is_space) {
            out += ' ';
        } else if (c == '%') {
            // A % must be followed by two hex digits; "%4" at the end or "%zz" makes the whole
            // decode fail.
            if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
                !std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
                return std::nullopt;
            }
            // The decoded byte can be any value, so "/a%2Fb" becomes "/a/b" before the router
            // splits it into segments.
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<SplitTarget> split_target(std::string_view target) {
    SplitTarget out;
    auto q = target.find('?');
    auto path = percent_decode(target.substr(0, q), false);
    // The decoded path must start with '/', so an empty target or "a/b" is refused.
    if (!path || path->empty() || path->front() != '/') return std::nullopt;
    out.path = *path;
    if (q == std::string_view::npos) return out;
    std::string_view rest = target.substr(q + 1);
    while (!rest.empty()) {
        auto amp = rest.find('&');
        auto pair = rest.substr(0, amp);
        auto eq = pair.find('=');
        auto key = percent_decode(pair.substr(0, eq), true);
        // A key without '=' maps to an empty value, e.g. "?debug" gives debug → "".
        auto value = eq == std::string_view::npos ? std::optional<std::string>("")
                                                  : percent_decode(pair.substr(eq + 1), true);
        if (!key || !value) return std::nullopt;
        // Empty keys are dropped, and for a repeated key emplace keeps the first value: "?x=1&x=2"
        // gives x = "1".
        if (!key->empty()) out.query.emplace(*key, *value);
        rest = amp == std::string_view::npos ? std::string_view{} : rest.substr(amp + 1);
    }
    return out;
}

} // namespace orvex::http
