// The streaming chat call: server-sent events read line by line while curl delivers them.
#include <memory>

#include <curl/curl.h>

#include "llm/provider_client.h"

namespace orvex::llm {
namespace {

using nlohmann::json;

// One per chat_stream call, shared with the curl callbacks through the user pointer; on_piece and
// cancel point at the caller's objects, which must outlive curl_easy_perform.
struct StreamState {
    const PieceSink* on_piece = nullptr;
    const std::atomic<bool>* cancel = nullptr;
    // Bytes after the last newline, kept across write callbacks until their line completes.
    std::string pending; // an unfinished line
    // Appended only until the first data: line is seen, and never past kMaxAnswerBytes in total.
    std::string raw;     // everything, for non-streamed or error answers (bounded)
    std::size_t total = 0;
    bool saw_event = false;
    bool too_large = false;
    StreamedReply reply;
};

void take_tool_pieces(StreamState& s, const json& calls) {
    for (const auto& c : calls) {
        if (!c.is_object()) continue;
        // Pieces with the same index merge: id is replaced, name and arguments are appended. A
        // piece without an index takes a new slot at the end; indices outside 0..32 are dropped.
        // Example: {index:0, function:{name:"get", arguments:"{\"a"}} then {index:0,
        // function:{arguments:"\":1}"}} give name "get" and arguments "{\"a\":1}".
        const auto index = c.value("index", static_cast<int>(s.reply.tool_calls.size()));
        if (index < 0 || index > 32) continue;
        if (static_cast<std::size_t>(index) >= s.reply.tool_calls.size())
            s.reply.tool_calls.resize(static_cast<std::size_t>(index) + 1);
        auto& call = s.reply.tool_calls[static_cast<std::size_t>(index)];
        if (c.contains("id") && c["id"].is_string()) call.id = c["id"].get<std::string>();
        if (!c.contains("function") || !c["function"].is_object()) continue;
        const auto& f = c["function"];
        if (f.contains("name") && f["name"].is_string()) call.name += f["name"].get<std::string>();
        if (f.contains("arguments") && f["arguments"].is_string())
            call.arguments += f["arguments"].get<std::string>();
    }
}

void take_line(StreamState& s, std::string_view line) {
    // Lines other than data: lines (event:, id:, comments, blanks) are ignored. Any data: line,
    // "[DONE]" included, sets saw_event, which stops raw capture and skips the whole-document
    // reading later.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.starts_with("data:")) return;
    line.remove_prefix(5);
    if (line.starts_with(' ')) line.remove_prefix(1);
    s.saw_event = true;
    if (line == "[DONE]") return;
    // With exceptions off, bad JSON parses to a discarded value that is not an object, so the line
    // is ignored.
    const auto doc = json::parse(line, nullptr, false);
    if (!doc.is_object() || !doc.contains("choices") || !doc["choices"].is_array() ||
        doc["choices"].empty() || !doc["choices"][0].is_object())
        return;
    const auto delta = doc["choices"][0].value("delta", json::object());
    if (!delta.is_object()) return;
    if (delta.contains("content") && delta["content"].is_string()) {
        const auto piece = delta["content"].get<std::string>();
        if (!piece.empty()) {
            s.reply.content += piece;
            // *s.on_piece tests whether the caller's std::function holds a target; empty pieces
            // are never passed on.
            if (*s.on_piece) (*s.on_piece)(piece);
        }
    }
    if (delta.contains("tool_calls") && delta["tool_calls"].is_array())
        take_tool_pieces(s, delta["tool_calls"]);
}

std::size_t on_stream_data(char* data, std::size_t size, std::size_t count, void* user) {
    auto* s = static_cast<StreamState*>(user);
    const std::size_t n = size * count;
    // Returning less than n makes curl abort with a write error; chat_stream checks cancel and
    // too_large before looking at that code.
    if (s->cancel && s->cancel->load()) return 0;
    s->total += n;
    // The check comes before appending, so the chunk that crosses 8 MiB is dropped whole.
    if (s->total > kMaxAnswerBytes) {
        s->too_large = true;
        return 0;
    }
    if (!s->saw_event) s->raw.append(data, n);
    s->pending.append(data, n);
    std::size_t start = 0;
    // Each complete line is handed on as a view into pending, and all are used before the erase:
    // "data: a\ndata: b\nda" processes two lines and keeps "da".
    for (auto eol = s->pending.find('\n'); eol != std::string::npos;
         eol = s->pending.find('\n', start)) {
        take_line(*s, std::string_view(s->pending).substr(start, eol - start));
        start = eol + 1;
    }
    s->pending.erase(0, start);
    return n;
}

// A nonzero return aborts the transfer, so a cancel also takes effect while no data is arriving.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* s = static_cast<StreamState*>(user);
    return s->cancel && s->cancel->load() ? 1 : 0;
}

// A provider that ignored `stream` answers one JSON document.
void read_whole_answer(StreamState& s) {
    const auto doc = json::parse(s.raw, nullptr, false);
    if (!doc.is_object() || !doc.contains("choices") || !doc["choices"].is_array() ||
        doc["choices"].empty())
        return;
    const auto message = doc["choices"][0].value("message", json::object());
    if (!message.is_object()) return;
    if (message.contains("content") && message["content"].is_string()) {
        s.reply.content = message["content"].get<std::string>();
        if (!s.reply.content.empty() && *s.on_piece) (*s.on_piece)(s.reply.content);
    }
    if (message.contains("tool_calls") && message["tool_calls"].is_array()) {
        // Copies the calls and numbers them by position, so take_tool_pieces puts each in its own
        // slot in order.
        auto calls = message["tool_calls"];
        for (std::size_t i = 0; i < calls.size(); ++i)
            if (calls[i].is_object()) calls[i]["index"] = i;
        take_tool_pieces(s, calls);
    }
}

std::string error_text(const std::string& raw, long status) {
    const auto doc = json::parse(raw, nullptr, false);
    if (doc.is_object() && doc.contains("error")) {
        const auto& e = doc["error"];
        if (e.is_string()) return e.get<std::string>();
        if (e.is_object() && e.contains("message") && e["message"].is_string())
            return e["message"].get<std::string>();
    }
    return "HTTP " + std::to_string(status);
}

std::string url_of(const Endpoint& ep) {
    std::string b = ep.base_url;
    while (!b.empty() && b.back() == '/')
        b.pop_back();
    return b + "/v1/chat/completions";
}

using CurlPtr = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using HeadersPtr = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// CURLOPT_POSTFIELDS does not copy, so body and state must outlive the transfer; the returned
// header list must too, which is why chat_stream keeps it. curl copies the URL string.
HeadersPtr set_up(CURL* curl, const Endpoint& ep, const std::string& url, const std::string& body,
                  StreamState& state) {
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // NOSIGNAL keeps curl from using signals for its timeouts, which matters in a threaded server.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(ep.timeout.count()));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(ep.connect_timeout.count()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_stream_data);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
    // Enabling progress is what makes curl call on_progress.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_slist* raw = curl_slist_append(nullptr, "Accept: text/event-stream");
    raw = curl_slist_append(raw, "Content-Type: application/json");
    if (!ep.api_key.empty())
        raw = curl_slist_append(raw, ("Authorization: Bearer " + ep.api_key).c_str());
    HeadersPtr headers(raw, curl_slist_free_all);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    return headers;
}

} // namespace

std::expected<StreamedReply, std::string> chat_stream(const Endpoint& ep, json request_body,
                                                      const PieceSink& on_piece,
                                                      const std::atomic<bool>* cancel) {
    if (ep.base_url.rfind("http://", 0) != 0 && ep.base_url.rfind("https://", 0) != 0)
        return std::unexpected("The provider address must start with http:// or https://");
    CurlPtr curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return std::unexpected("Could not start a request to the provider");
    // Overrides whatever stream value the caller sent.
    request_body["stream"] = true;
    const auto body = request_body.dump();
    StreamState state;
    state.on_piece = &on_piece;
    state.cancel = cancel;
    const auto headers = set_up(curl.get(), ep, url_of(ep), body, state);
    const CURLcode rc = curl_easy_perform(curl.get());
    // Cancel is checked first, so a cancelled call returns the partial reply as a success even
    // though rc reports the abort.
    if (cancel && cancel->load()) {
        state.reply.cancelled = true;
        return std::move(state.reply);
    }
    // Must precede the rc checks, since a size stop also surfaces as a write error.
    if (state.too_large) return std::unexpected("The provider's answer is larger than 8 MiB");
    if (rc == CURLE_OPERATION_TIMEDOUT)
        return std::unexpected("The model provider did not answer in time");
    if (rc != CURLE_OK)
        return std::unexpected(std::string("The model provider is not reachable: ") +
                               curl_easy_strerror(rc));
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status >= 300)
        return std::unexpected("The model provider refused the request: " +
                               error_text(state.raw, status));
    // Only an answer with no data: line at all is read as one JSON document.
    if (!state.saw_event) read_whole_answer(state);
    return std::move(state.reply);
}

} // namespace orvex::llm
