#pragma once
// What the agent wizard and the operator form pick from: local Ollama models, business domains,
// uploaded ML models and WASM modules. The stored catalogues start empty.
#include "http/router.h"
#include "settings/settings_repo.h"
#include "store/db.h"

namespace orvex {

void add_agent_catalog_routes(http::Router& router, store::Db& db, store::SettingsRepo& settings);

} // namespace orvex
