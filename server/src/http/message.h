#pragma once
// Transport-neutral request and answer: route modules see these, never Beast types.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace orvex::http {

struct AuthUser {
    std::string id;
    std::string username;
    std::vector<std::string> roles;
    std::string org_id;
    bool is_admin() const;
};

struct Request {
    std::string method;                         // "GET", "POST", ...
    std::string path;                           // decoded, without the query
    std::map<std::string, std::string> query;   // decoded
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;
    std::map<std::string, std::string> params; // filled by the router
    std::optional<AuthUser> user;              // filled by the router on protected routes

    std::string header(const std::string& lower_name) const;
    std::string query_value(const std::string& name) const;
};

struct Response {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<std::filesystem::path> file; // static file body, sent by the transport

    static Response json(int status, const nlohmann::json& doc);
    static Response error(int status, std::string_view message);
    static Response no_content();
    Response& with_header(std::string name, std::string value);
};

// Splits "a/b%20c?x=1&y" into its decoded path and query; nullopt on bad encoding.
struct SplitTarget {
    std::string path;
    std::map<std::string, std::string> query;
};
std::optional<SplitTarget> split_target(std::string_view target);
std::optional<std::string> percent_decode(std::string_view text, bool plus_is_space);

} // namespace orvex::http
