// HTTPS GET through libcurl for the updater: https only (redirects included), the system's
// trusted roots (or SSL_CERT_FILE / SSL_CERT_DIR), the proxy variables, no time limit.
#pragma once

#include <expected>
#include <functional>
#include <string>
#include <string_view>

namespace orvex::update {

struct HttpRequest {
    std::string url;
    std::string accept;
    std::string user_agent;
};

struct HttpResponse {
    long status = 0;
    std::string body;
};

// A transport failure is an error; any HTTP status is a response.
using HttpGet = std::function<std::expected<HttpResponse, std::string>(const HttpRequest&)>;

std::expected<HttpResponse, std::string> curl_get(const HttpRequest& request);

// Sets SSL_CERT_FILE and SSL_CERT_DIR to the system's store when they are not set (child
// processes started later inherit them). Once per process.
void ensure_ca_environment();

// "404 Not Found"
std::string status_text(long status);

// The scheme of an absolute address ("https"), or why it is not one.
std::expected<std::string, std::string> url_scheme(std::string_view url);

} // namespace orvex::update
