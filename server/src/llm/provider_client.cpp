/*
 * Sends one-shot HTTP requests to model providers through libcurl and reads a few of their
 * answers. request does each call: it checks the address scheme, sets timeouts, a size cap and no
 * redirects, adds JSON and optional bearer headers, and collects the body in memory. probe,
 * ollama_installed and chat_completion call it and turn status and JSON into results or error text
 * for the user.
 */
#include "llm/provider_client.h"

#include <memory>

#include <curl/curl.h>

namespace orvex::llm {
namespace {

using nlohmann::json;

struct Collected {
    std::string body;
    bool too_large = false;
};

// The chunk that would push the body past kMaxAnswerBytes is refused; returning 0 makes curl stop
// with a write error, which request reports as the size error.
std::size_t on_data(char* data, std::size_t size, std::size_t count, void* user) {
    auto* out = static_cast<Collected*>(user);
    const std::size_t n = size * count;
    if (out->body.size() + n > kMaxAnswerBytes) {
        out->too_large = true;
        return 0;
    }
    out->body.append(data, n);
    return n;
}

std::string joined(const std::string& base, const std::string& path) {
    std::string b = base;
    while (!b.empty() && b.back() == '/')
        b.pop_back();
    return b + path;
}

// The provider's own words from an error answer ({"error": {"message"}} or {"error": "..."}).
std::string provider_message(const HttpAnswer& a) {
    auto doc = json::parse(a.body, nullptr, false);
    if (doc.is_object() && doc.contains("error")) {
        const auto& e = doc["error"];
        if (e.is_string()) return e.get<std::string>();
        if (e.is_object() && e.contains("message") && e["message"].is_string())
            return e["message"].get<std::string>();
    }
    return "HTTP " + std::to_string(a.status);
}

void configure(CURL* curl, const Endpoint& ep, const std::string& url, Collected& out) {
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(ep.timeout.count()));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(ep.connect_timeout.count()));
    // Lets curl refuse an answer whose announced size is over the cap; on_data covers the rest.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxAnswerBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_data);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &out);
}

} // namespace

std::expected<HttpAnswer, std::string> request(const Endpoint& ep, const std::string& method,
                                               const std::string& path, const std::string& body) {
    if (ep.base_url.rfind("http://", 0) != 0 && ep.base_url.rfind("https://", 0) != 0)
        return std::unexpected("The provider address must start with http:// or https://");
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return std::unexpected("Could not start a request to the provider");
    Collected out;
    configure(curl.get(), ep, joined(ep.base_url, path), out);
    curl_slist* raw_headers = curl_slist_append(nullptr, "Accept: application/json");
    // Only "POST" sets a body; without one and with no custom method set, curl sends any other
    // method string as a GET.
    if (method == "POST") {
        raw_headers = curl_slist_append(raw_headers, "Content-Type: application/json");
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(body.size()));
    }
    std::string auth;
    if (!ep.api_key.empty()) {
        auth = "Authorization: Bearer " + ep.api_key;
        raw_headers = curl_slist_append(raw_headers, auth.c_str());
    }
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(raw_headers,
                                                                        curl_slist_free_all);
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
    const CURLcode rc = curl_easy_perform(curl.get());
    // Checked before rc because a size stop shows up as a curl error code.
    if (out.too_large || rc == CURLE_FILESIZE_EXCEEDED)
        return std::unexpected("The provider's answer is larger than 8 MiB");
    if (rc == CURLE_OPERATION_TIMEDOUT)
        return std::unexpected("The model provider did not answer in time");
    if (rc != CURLE_OK)
        return std::unexpected(std::string("The model provider is not reachable: ") +
                               curl_easy_strerror(rc));
    HttpAnswer answer;
    // Any HTTP status, 4xx and 5xx included, comes back as a success; each caller judges the
    // status itself.
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &answer.status);
    answer.body = std::move(out.body);
    return answer;
}

// The status is ignored, so even a 404 at "/" counts as reachable.
std::expected<void, std::string> probe(const Endpoint& ep) {
    auto a = request(ep, "GET", "/", "");
    if (!a) return std::unexpected(a.error());
    return {};
}

std::expected<json, std::string> ollama_installed(const Endpoint& ep) {
    auto a = request(ep, "GET", "/api/tags", "");
    if (!a) return std::unexpected(a.error());
    if (a->status < 200 || a->status >= 300) return std::unexpected(provider_message(*a));
    auto doc = json::parse(a->body, nullptr, false);
    if (!doc.is_object() || !doc.contains("models") || !doc["models"].is_array())
        return std::unexpected("Ollama answered without a model list");
    auto out = json::array();
    // Entries without a string name are skipped; parameter_size defaults to "" and size to 0.
    // {"name":"llama3:8b","size":4661224676,"details":{"parameter_size":"8B"}} becomes
    // {"name":"llama3:8b","parameter_size":"8B","size":4661224676}.
    for (const auto& m : doc["models"]) {
        if (!m.is_object() || !m.contains("name") || !m["name"].is_string()) continue;
        const auto details = m.value("details", json::object());
        out.push_back(
            {{"name", m["name"]},
             {"parameter_size",
              details.is_object() ? details.value("parameter_size", std::string{}) : std::string{}},
             {"size", m.contains("size") && m["size"].is_number_integer() ? m["size"] : json(0)}});
    }
    return out;
}

std::expected<std::string, std::string> chat_completion(const Endpoint& ep,
                                                        const json& request_body) {
    auto a = request(ep, "POST", "/v1/chat/completions", request_body.dump());
    if (!a) return std::unexpected(a.error());
    if (a->status < 200 || a->status >= 300)
        return std::unexpected("The model provider refused the request: " + provider_message(*a));
    auto doc = json::parse(a->body, nullptr, false);
    // Points into doc, which outlives it; it stays null when content is missing or not a string,
    // such as a null content, and that becomes an error.
    const json* content = nullptr;
    if (doc.is_object() && doc.contains("choices") && doc["choices"].is_array() &&
        !doc["choices"].empty() && doc["choices"][0].is_object()) {
        const auto& choice = doc["choices"][0];
        if (choice.contains("message") && choice["message"].is_object() &&
            choice["message"].contains("content") && choice["message"]["content"].is_string())
            content = &choice["message"]["content"];
    }
    if (!content) return std::unexpected("The model provider's answer has no message");
    return content->get<std::string>();
}

} // namespace orvex::llm
