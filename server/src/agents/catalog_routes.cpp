/*
 * Serves the read-only lists that agent forms pick from: models from the configured Ollama
 * endpoint, and the business-domain, ML-model and WASM-module tables. Each handler reads its
 * source and reshapes the rows into camelCase JSON. Columns that store JSON text are decoded with
 * a fallback, so a bad value never fails the request. The routes capture raw pointers to the
 * database and settings, so both must outlive the router.
 */
#include "agents/catalog_routes.h"

#include "http/answers.h"
#include "llm/provider_settings.h"

namespace orvex {
namespace {

using http::Access;
using http::Request;
using http::Response;
using nlohmann::json;

// Parses without exceptions. Empty or malformed text yields `fallback`; for example, a sub_domains
// value of "" becomes [].
json parsed_or(const std::string& text, json fallback) {
    auto doc = json::parse(text, nullptr, false);
    return doc.is_discarded() ? fallback : doc;
}

// A local Ollama that does not answer quickly is "offline" with empty lists, not an error.
Response ollama_models(store::SettingsRepo& settings) {
    // The configured endpoint is used with tighter limits: 1.5 s to connect and 3 s overall, so a
    // stalled local server cannot hold the request for long.
    auto ep = llm::ollama_endpoint(settings);
    ep.connect_timeout = std::chrono::milliseconds(1500);
    ep.timeout = std::chrono::seconds(3);
    auto installed = llm::ollama_installed(ep);
    // The route answers 200 even when the probe fails. The failure is reported through "status"
    // and "message", and "available" is empty in both branches.
    if (!installed)
        return Response::json(200, {{"installed", json::array()},
                                    {"available", json::array()},
                                    {"status", "offline"},
                                    {"message", installed.error()}});
    return Response::json(200, {{"installed", *installed},
                                {"available", json::array()},
                                {"status", "connected"},
                                {"message", ""}});
}

Response domains(store::Db& db) {
    // For each domain, "active" counts the running agents whose config is valid JSON with
    // "$.domain" equal to the domain key. Rows are sorted by display name, with the key breaking
    // ties so the order is stable.
    auto rows =
        db.query("SELECT d.*, (SELECT COUNT(*) FROM agents a WHERE a.status = 'running' AND "
                 "json_valid(a.config) AND json_extract(a.config, '$.domain') = d.key) AS active "
                 "FROM pvsc_domains d ORDER BY d.display_name, d.key");
    if (!rows) return http::storage_failure("Could not read the business domains", rows.error());
    auto out = json::array();
    for (const auto& r : *rows) {
        out.push_back({{"key", r.str("key")},
                       {"displayName", r.str("display_name")},
                       {"pvscRole", r.str("pvsc_role")},
                       {"subDomains", parsed_or(r.str("sub_domains"), json::array())},
                       {"activeAgents", r.i64("active")}});
    }
    return Response::json(200, {{"domains", out}});
}

Response ml_models(store::Db& db) {
    auto rows = db.query("SELECT * FROM ml_models ORDER BY name");
    if (!rows) return http::storage_failure("Could not read the models", rows.error());
    auto out = json::array();
    // A schema column that is not valid JSON comes back as {}, and createdAt is passed through in
    // milliseconds.
    for (const auto& r : *rows) {
        out.push_back({{"name", r.str("name")},
                       {"runtime", r.str("runtime")},
                       {"sizeBytes", r.i64("size_bytes")},
                       {"createdAt", r.i64("created_at_ms")},
                       {"inputSchema", parsed_or(r.str("input_schema"), json::object())},
                       {"outputSchema", parsed_or(r.str("output_schema"), json::object())}});
    }
    return Response::json(200, {{"models", out}});
}

Response wasm_modules(store::Db& db) {
    auto rows = db.query("SELECT * FROM wasm_modules ORDER BY name");
    if (!rows) return http::storage_failure("Could not read the WASM modules", rows.error());
    auto out = json::array();
    for (const auto& r : *rows) {
        out.push_back({{"name", r.str("name")},
                       {"description", r.str("description")},
                       {"version", r.str("version")},
                       {"sizeBytes", r.i64("size_bytes")},
                       {"createdAt", r.i64("created_at_ms")}});
    }
    return Response::json(200, {{"modules", out}});
}

} // namespace

void add_agent_catalog_routes(http::Router& r, store::Db& db, store::SettingsRepo& settings) {
    // Pointers rather than references are captured so the lambdas stay copyable; they are not
    // owning.
    auto* s = &settings;
    auto* d = &db;
    r.add("GET", "/api/orvex/ollama/models", Access::User,
          [s](Request&) { return ollama_models(*s); });
    r.add("GET", "/api/orvex/pvsc/domains", Access::User, [d](Request&) { return domains(*d); });
    r.add("GET", "/api/orvex/ml-models", Access::User, [d](Request&) { return ml_models(*d); });
    r.add("GET", "/api/orvex/wasm-modules", Access::User,
          [d](Request&) { return wasm_modules(*d); });
}

} // namespace orvex
