/*
 * Builds a provider endpoint from stored settings. The agent's own provider and model override the
 * global LLM ones. Ollama takes its address from the search settings. Other providers take baseUrl
 * or a built-in public address, plus an API key unsealed with the given keys.
 */
#include "llm/provider_settings.h"

#include <map>

namespace orvex::llm {
namespace {

using nlohmann::json;

// Empty when doc is not an object, lacks the key, or holds a non-string there.
std::string text_of(const json& doc, const char* key) {
    return doc.is_object() && doc.contains(key) && doc[key].is_string()
               ? doc[key].get<std::string>()
               : std::string{};
}

// Public OpenAI-compatible addresses of the hosted providers that have one.
std::string public_address(const std::string& provider) {
    // Providers not listed have no default and need baseUrl in the settings.
    static const std::map<std::string, std::string> known{
        {"openai", "https://api.openai.com"},
        {"mistral", "https://api.mistral.ai"},
    };
    auto it = known.find(provider);
    return it == known.end() ? std::string{} : it->second;
}

} // namespace

Endpoint ollama_endpoint(store::SettingsRepo& settings) {
    // A missing search section or an empty or non-string ollamaBaseUrl gives kDefaultOllamaUrl;
    // the endpoint has no key and the default timeouts.
    auto search = settings.get("search").value_or(json::object());
    auto base = text_of(search, "ollamaBaseUrl");
    Endpoint ep;
    ep.base_url = base.empty() ? kDefaultOllamaUrl : base;
    return ep;
}

std::expected<Provider, std::string>
agent_provider(store::SettingsRepo& settings, const auth::Keys& keys, const json& agent_config) {
    auto llm = settings.get("llm");
    if (!llm) return std::unexpected("Could not read the LLM settings");
    Provider p;
    p.name = text_of(agent_config, "provider");
    p.model = text_of(agent_config, "model");
    // Name and model fall back separately, so an agent may set only the model. An empty model is
    // not rejected here.
    if (p.name.empty()) p.name = text_of(*llm, "provider");
    if (p.model.empty()) p.model = text_of(*llm, "model");
    if (p.name.empty()) return std::unexpected("No model provider is configured");
    // Ollama ignores the LLM section's baseUrl and apiKey.
    if (p.name == "ollama") {
        p.endpoint = ollama_endpoint(settings);
        return p;
    }
    auto base = text_of(*llm, "baseUrl");
    if (base.empty()) base = public_address(p.name);
    if (base.empty())
        return std::unexpected("No OpenAI-compatible address is configured for provider " + p.name);
    p.endpoint.base_url = base;
    const auto sealed = text_of(*llm, "apiKey");
    // An empty apiKey leaves the endpoint without a key, so no Authorization header is sent; a key
    // that will not open fails the whole lookup.
    if (!sealed.empty()) {
        auto key = keys.open(sealed);
        if (!key) return std::unexpected("The stored API key could not be opened");
        p.endpoint.api_key = std::move(*key);
    }
    return p;
}

} // namespace orvex::llm
