/*
 * Performs one bounded HTTPS GET with libcurl and returns either the status and body or a single
 * line of error text. curl_get creates a fresh easy handle per call. It limits both the request
 * and its redirects to https, installs append_body as the writer with a per-call BodySink, and
 * applies the request's time and size limits and the CA paths read from the environment before
 * performing the transfer. ensure_ca_environment fills those environment variables with the system
 * store once per process, so later requests pick them up through apply_ca_settings. status_text
 * and url_scheme are small helpers for messages and address checks.
 */
#include "update/http.h"

#include <cstdlib>
#include <memory>
#include <mutex>

#include <curl/curl.h>
#include <fmt/format.h>

namespace orvex::update {
namespace {

constexpr const char* system_ca_file = "/etc/ssl/certs/ca-certificates.crt";
constexpr const char* system_ca_dir = "/etc/ssl/certs";

// Each entry point calls this first; call_once runs libcurl's process-wide initialisation a single
// time even when requests start on several threads.
void global_init() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// These deleters let unique_ptr release the easy handle, header list and URL handle on every
// return path, including the early error returns.
struct EasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct UrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

// Per-transfer state shared with append_body through CURLOPT_WRITEDATA; overflow lets curl_get
// tell a hit cap apart from other write failures.
struct BodySink {
    std::string* body;
    std::size_t max;
    bool overflow = false;
};

// Stops the transfer (a short count fails it) as soon as the body would pass its cap.
std::size_t append_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<BodySink*>(user);
    const std::size_t n = size * count;
    // The subtraction cannot wrap because the body is never allowed past max. With a 1 MiB cap
    // (1048576) and 1048000 bytes already held, a 1000-byte chunk exceeds the 576 left, so nothing
    // is appended and the transfer aborts.
    if (n > sink->max - sink->body->size()) {
        sink->overflow = true;
        return 0;
    }
    sink->body->append(data, n);
    return n;
}

// Names a size in the largest whole unit: 1 << 20 gives "1 MiB", 3 << 30 gives "3 GiB", and
// 1500000 stays "1500000 bytes".
std::string size_text(std::size_t bytes) {
    if (bytes >= (std::size_t{1} << 30) && bytes % (std::size_t{1} << 30) == 0)
        return fmt::format("{} GiB", bytes >> 30);
    if (bytes >= (std::size_t{1} << 20) && bytes % (std::size_t{1} << 20) == 0)
        return fmt::format("{} MiB", bytes >> 20);
    return fmt::format("{} bytes", bytes);
}

void apply_limits(CURL* c, const HttpRequest& request) {
    // MAXFILESIZE refuses a transfer whose announced length is too large; append_body still guards
    // bodies sent without a length. A total_time of 0 becomes a zero timeout, which libcurl treats
    // as no total limit.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.max_body_bytes));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(request.connect_timeout.count() * 1000));
    // Together these end a transfer that moves fewer than low_speed_bytes per second for
    // low_speed_time seconds.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, request.low_speed_bytes);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.low_speed_time.count()));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(request.total_time.count() * 1000));
}

// The variables are read on every request, so values set by the user or by ensure_ca_environment
// take effect; when unset, libcurl keeps its default store.
void apply_ca_settings(CURL* curl) {
    if (const char* file = std::getenv("SSL_CERT_FILE"))
        curl_easy_setopt(curl, CURLOPT_CAINFO, file);
    if (const char* dir = std::getenv("SSL_CERT_DIR")) curl_easy_setopt(curl, CURLOPT_CAPATH, dir);
}

} // namespace

void ensure_ca_environment() {
    static std::once_flag once;
    // call_once confines the environment writes to the first call; later calls return at once.
    std::call_once(once, [] {
        ::setenv("SSL_CERT_FILE", system_ca_file, 0); // 0: an existing value stays
        ::setenv("SSL_CERT_DIR", system_ca_dir, 0);
    });
}

std::expected<HttpResponse, std::string> curl_get(const HttpRequest& request) {
    global_init();
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    // Failing to create a handle is reported as text like any transport failure, so callers handle
    // one error type.
    if (!curl) return std::unexpected("could not create an HTTP request");
    // libcurl reads this list during curl_easy_perform, so it must outlive the transfer; the
    // unique_ptr frees it only when the function returns.
    std::unique_ptr<curl_slist, ListDeleter> headers(
        curl_slist_append(nullptr, ("Accept: " + request.accept).c_str()));
    HttpResponse response;
    // libcurl writes its detailed message here; starting empty lets the error path fall back to
    // curl_easy_strerror when nothing was written.
    char error[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
    // Limiting both the initial and the redirect protocols to https stops a redirect from moving
    // the download to plain http or another scheme; at most 10 redirects are followed.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, request.user_agent.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    BodySink sink{&response.body, request.max_body_bytes};
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, append_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    // NOSIGNAL keeps libcurl from using signals for its timeouts, which matters when transfers run
    // on threads other than the main one.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    apply_limits(c, request);
    apply_ca_settings(c);
    const CURLcode rc = curl_easy_perform(c);
    // The overflow check comes first because a write aborted by append_body surfaces as a write
    // error code, which would otherwise read as a vague send failure.
    if (sink.overflow || rc == CURLE_FILESIZE_EXCEEDED) {
        return std::unexpected(fmt::format("the answer from {} is larger than {}; stopped reading",
                                           request.url, size_text(request.max_body_bytes)));
    }
    if (rc != CURLE_OK) {
        return std::unexpected(fmt::format("error sending request for url ({}): {}", request.url,
                                           error[0] != '\0' ? error : curl_easy_strerror(rc)));
    }
    // Only a completed transfer reaches here; any HTTP status, 404 or 500 included, is returned as
    // a response for the caller to judge.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
    return response;
}

std::string status_text(long status) {
    static const std::pair<long, const char*> reasons[] = {
        {200, "OK"},
        {204, "No Content"},
        {301, "Moved Permanently"},
        {302, "Found"},
        {304, "Not Modified"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {408, "Request Timeout"},
        {410, "Gone"},
        {429, "Too Many Requests"},
        {500, "Internal Server Error"},
        {502, "Bad Gateway"},
        {503, "Service Unavailable"},
        {504, "Gateway Timeout"},
    };
    // A linear search of the short table; an unlisted code such as 418 yields just "418".
    for (const auto& [code, reason] : reasons) {
        if (code == status) return fmt::format("{} {}", status, reason);
    }
    return std::to_string(status);
}

std::expected<std::string, std::string> url_scheme(std::string_view url) {
    global_init();
    std::unique_ptr<CURLU, UrlDeleter> handle(curl_url());
    if (!handle) return std::unexpected("out of memory");
    const std::string text(url);
    // CURLU_NON_SUPPORT_SCHEME lets addresses whose scheme libcurl cannot fetch still parse, so
    // the caller learns the actual scheme, such as "http", instead of getting a parse error.
    if (const CURLUcode rc =
            curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME);
        rc != CURLUE_OK) {
        return std::unexpected(curl_url_strerror(rc));
    }
    char* scheme = nullptr;
    if (curl_url_get(handle.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK || scheme == nullptr)
        return std::unexpected("the address has no scheme");
    std::string result(scheme);
    // libcurl allocated the scheme string, so it is copied first and then released with curl_free.
    curl_free(scheme);
    return result;
}

} // namespace orvex::update
