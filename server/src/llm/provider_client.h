#pragma once
// The one client for model providers: an OpenAI-compatible endpoint (chat completions, model
// list) and Ollama's own model list. Answers are bounded in size and time; the API key is only
// put on the wire, never logged or returned.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <expected>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace orvex::llm {

struct Endpoint {
    std::string base_url; // "http://127.0.0.1:11434", no trailing path needed
    std::string api_key;  // clear, in memory only; empty sends no Authorization header
    std::chrono::milliseconds timeout{std::chrono::seconds(60)};
    std::chrono::milliseconds connect_timeout{std::chrono::seconds(3)};
};

inline constexpr std::size_t kMaxAnswerBytes = 8 * 1024 * 1024;

struct HttpAnswer {
    long status = 0;
    std::string body;
};

// One request; an error when the address does not answer, the answer is too large or too slow.
std::expected<HttpAnswer, std::string> request(const Endpoint& ep, const std::string& method,
                                               const std::string& path, const std::string& body);

// Whether something answers HTTP at the base address (any status counts as reachable).
std::expected<void, std::string> probe(const Endpoint& ep);

// GET {base}/api/tags → [{name, parameter_size, size}].
std::expected<nlohmann::json, std::string> ollama_installed(const Endpoint& ep);

// POST {base}/v1/chat/completions with {model, messages, temperature?}; the first choice's
// message content. A non-2xx answer is an error carrying the provider's own message.
std::expected<std::string, std::string> chat_completion(const Endpoint& ep,
                                                        const nlohmann::json& request_body);

// One tool call the model asked for; `arguments` is the JSON text the model wrote.
struct ToolCall {
    std::string id;
    std::string name;
    std::string arguments;
};

struct StreamedReply {
    std::string content;
    std::vector<ToolCall> tool_calls;
    bool cancelled = false; // stopped by the caller; `content` holds what had arrived
};

using PieceSink = std::function<void(const std::string& piece)>;

// POST {base}/v1/chat/completions with `stream: true`: each content piece goes to on_piece as it
// arrives (server-sent events), tool calls are put together from their pieces. `cancel`, when
// set, is watched during the call; once true the call ends and what arrived is returned. A
// provider that answers without streaming is read as a whole answer.
std::expected<StreamedReply, std::string> chat_stream(const Endpoint& ep,
                                                      nlohmann::json request_body,
                                                      const PieceSink& on_piece,
                                                      const std::atomic<bool>* cancel = nullptr);

} // namespace orvex::llm
