#pragma once
// What "test connection" can honestly check for a plugin in this server: that every required
// setting is present and well-formed, and, when the plugin has a service address, that a TCP
// connection to it opens. Only loopback addresses are contacted; any other host is reported as
// not contacted rather than guessed at.
#include <chrono>
#include <string>

#include <nlohmann/json.hpp>

namespace orvex::plugins {

struct CheckResult {
    bool success = false;
    std::string message; // what was checked, in words
};

// `fields` is the plugin's configFields, `values` the settings in clear (never logged).
CheckResult check_connection(const nlohmann::json& fields, const nlohmann::json& values,
                             std::chrono::milliseconds timeout = std::chrono::seconds(2));

// The first problem with a value against its field (required, pattern), or empty.
std::string field_problem(const nlohmann::json& field, const std::string& value);

struct Endpoint {
    std::string host;
    int port = 0;
};
// Host and port of an address such as "http://127.0.0.1:8080/x" or "postgres://h:5432/db".
std::optional<Endpoint> parse_endpoint(const std::string& url);
bool is_loopback(const std::string& host);

} // namespace orvex::plugins
