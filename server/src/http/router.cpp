/*
 * Keeps routes in registration order and dispatches a request by splitting its path into segments
 * and finding every route whose shape fits. Among the routes that also have the request's method,
 * it picks the one with the most literal segments. The chosen route's brace segments are then
 * copied into req.params. Its access level is enforced through the injected authenticator, using a
 * bearer or query token, and exceptions from the handler become 400 or 500 answers.
 */
#include "http/router.h"

#include <spdlog/spdlog.h>

namespace orvex::http {

std::vector<std::string> split_path(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Empty segments are dropped, so "/a//b/" and "a/b" both give ["a","b"], and "/" gives no
    // segments.
    while (start <= path.size()) {
        auto slash = path.find('/', start);
        auto part = path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        if (!part.empty()) parts.emplace_back(part);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return parts;
}

void Router::add(std::string method, std::string pattern, Access access, Handler handler,
                 bool query_token) {
    Route r{std::move(method), split_path(pattern), access, std::move(handler), query_token, 0};
    for (const auto& s : r.segments)
        r.literal_count += s.starts_with('{') ? 0 : 1;
    routes_.push_back(std::move(r));
}

bool Router::match(const Route& r, const std::vector<std::string>& parts, Request* req) {
    if (r.segments.size() != parts.size()) return false;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const auto& seg = r.segments[i];
        // Any segment starting with '{' is a parameter, named by the text between its first and
        // last characters, so "{id}" binds "id" to whatever the request has there.
        if (seg.starts_with('{')) {
            // When req is null, only the shape is tested and nothing is written.
            if (req) req->params[seg.substr(1, seg.size() - 2)] = parts[i];
        } else if (seg != parts[i]) {
            return false;
        }
    }
    return true;
}

std::expected<AuthUser, std::string> Router::authenticate(const Request& req,
                                                          bool allow_query_token) const {
    std::string token;
    auto header = req.header("authorization");
    // Only a header starting with "Bearer ", capitalised so, and followed by at least one
    // character counts; a malformed header falls through to ?token= when the route allows it.
    if (header.size() > 7 && header.compare(0, 7, "Bearer ") == 0) {
        token = header.substr(7);
    } else if (allow_query_token) {
        token = req.query_value("token");
    }
    if (token.empty()) return std::unexpected("Authentication required");
    // Until set_authenticator is called, every protected route answers 401.
    if (!auth_) return std::unexpected("Authentication is not configured");
    return auth_(token);
}

Response Router::run(const Route& r, Request& req) const {
    if (r.access != Access::Public) {
        auto user = authenticate(req, r.query_token);
        if (!user) return Response::error(401, user.error());
        // The role is checked only after authentication succeeds, so a request without a valid
        // token gets 401 before any 403.
        if (r.access == Access::Admin && !user->is_admin()) {
            return Response::error(403, "Administrator role required");
        }
        req.user = std::move(*user);
    }
    try {
        return r.handler(req);
    } catch (const nlohmann::json::exception& e) {
        return Response::error(400, std::string("Invalid request: ") + e.what());
    } catch (const std::exception& e) {
        spdlog::error("handler for {} {} failed: {}", req.method, req.path, e.what());
        return Response::error(500, "Internal server error");
    }
}

std::optional<Response> Router::dispatch(Request& req) const {
    auto parts = split_path(req.path);
    const Route* best = nullptr;
    bool path_known = false;
    for (const auto& r : routes_) {
        if (!match(r, parts, nullptr)) continue;
        path_known = true;
        // Only a strictly larger count replaces best, so ties keep the route registered first. For
        // example, GET "/api/agents/new" fits both "/api/agents/{id}" (2 literals) and
        // "/api/agents/new" (3), and the latter wins.
        if (r.method == req.method && (!best || r.literal_count > best->literal_count)) best = &r;
    }
    // No route fits the path at all, so the caller serves static files or a 404; a path that is
    // known under other methods gets 405 instead.
    if (!path_known) return std::nullopt;
    if (!best) return Response::error(405, "Method not allowed");
    // A second match pass fills params only from the chosen route, so the routes that lost leave
    // nothing behind in req.params.
    match(*best, parts, &req);
    return run(*best, req);
}

} // namespace orvex::http
