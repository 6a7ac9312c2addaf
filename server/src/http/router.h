#pragma once
// Method + path table with {param} segments; checks the bearer token and role before a handler.
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "http/message.h"

namespace orvex::http {

enum class Access { Public, User, Admin };

using Handler = std::function<Response(Request&)>;
using Authenticator = std::function<std::expected<AuthUser, std::string>(std::string_view token)>;

class Router {
public:
    // query_token: the route also accepts ?token= (browser navigations and EventSource).
    void add(std::string method, std::string pattern, Access access, Handler handler,
             bool query_token = false);
    void set_authenticator(Authenticator auth) { auth_ = std::move(auth); }

    // nullopt when no route has this path (the caller serves static files or a 404).
    std::optional<Response> dispatch(Request& req) const;

    std::expected<AuthUser, std::string> authenticate(const Request& req,
                                                      bool allow_query_token) const;

private:
    struct Route {
        std::string method;
        std::vector<std::string> segments;
        Access access;
        Handler handler;
        bool query_token;
        int literal_count;
    };
    static bool match(const Route& r, const std::vector<std::string>& parts, Request* req);
    Response run(const Route& r, Request& req) const;

    std::vector<Route> routes_;
    Authenticator auth_;
};

std::vector<std::string> split_path(std::string_view path);

} // namespace orvex::http
