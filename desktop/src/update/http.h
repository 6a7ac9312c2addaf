// HTTPS GET through libcurl for the updater: https only (redirects included), the system's
// trusted roots (or SSL_CERT_FILE / SSL_CERT_DIR), the proxy variables. Every transfer is
// bounded: a size cap, a connect time-out and a low-speed time-out (and a total time when set).
#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

namespace orvex::update {

// The bounds of the updater's transfers. A manifest is small; a package may take long on a
// slow line, so only a stall (below low_speed_bytes per second for low_speed_time) ends it.
struct TransferLimits {
    std::size_t manifest_max_bytes = std::size_t{1} << 20; // 1 MiB
    std::size_t package_max_bytes = std::size_t{1} << 30;  // 1 GiB
    std::chrono::seconds manifest_total_time{120};
    std::chrono::seconds connect_timeout{30};
    std::chrono::seconds low_speed_time{60};
    long low_speed_bytes = 1;
};

struct HttpRequest {
    std::string url;
    std::string accept;
    std::string user_agent;
    std::size_t max_body_bytes = std::size_t{1} << 20;
    std::chrono::seconds total_time{0}; // 0: no total limit
    std::chrono::seconds connect_timeout{30};
    std::chrono::seconds low_speed_time{60};
    long low_speed_bytes = 1;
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
