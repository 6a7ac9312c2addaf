#pragma once
// Where the model provider is, read from the stored settings: Ollama at the search section's
// ollamaBaseUrl, any other provider at the LLM section's optional baseUrl (or its public address).
// The API key is unsealed here and only ever held in the returned endpoint.
#include <expected>
#include <string>

#include <nlohmann/json.hpp>

#include "auth/keys.h"
#include "llm/provider_client.h"
#include "settings/settings_repo.h"

namespace orvex::llm {

inline constexpr const char* kDefaultOllamaUrl = "http://localhost:11434";

struct Provider {
    std::string name; // "ollama", "openai", ...
    std::string model;
    Endpoint endpoint;
};

Endpoint ollama_endpoint(store::SettingsRepo& settings);

// The provider an LLM agent uses: its own config's provider and model, else the global ones.
// An error (worded for the user) when none is configured or its key cannot be opened.
std::expected<Provider, std::string> agent_provider(store::SettingsRepo& settings,
                                                    const auth::Keys& keys,
                                                    const nlohmann::json& agent_config);

} // namespace orvex::llm
