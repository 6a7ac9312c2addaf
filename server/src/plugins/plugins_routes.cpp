/*
 * Registers the HTTP endpoints for plugins and their credential playbooks. Each handler reads a
 * JSON body or path parameter, checks it, calls PluginService and turns the outcome into a
 * response through answer. Settings may arrive flat or under a config object, and values_of picks
 * between the two for install, configure and test. The playbook handlers join the catalog and
 * playbook data with the live state from describe to report setup and verification status.
 * Handlers hold a raw pointer to the service, so the service has to outlive the router.
 */
#include "plugins/plugins_routes.h"

#include <type_traits>

#include "http/answers.h"
#include "plugins/catalog.h"
#include "plugins/connection_check.h"
#include "plugins/playbooks.h"
#include "util/json_body.h"

namespace orvex {
namespace {

using http::Access;
using http::Request;
using http::Response;
using nlohmann::json;
using plugins::PluginService;

// Maps a service outcome to a response: the fault on error, the JSON value with the given status
// when T is json, and 204 with no body for any other T, such as a void outcome.
template <class T> Response answer(const plugins::Outcome<T>& out, int status = 200) {
    if (!out) return http::fault_response(out.error());
    if constexpr (std::is_same_v<T, json>) return Response::json(status, *out);
    return Response::no_content();
}

// Settings arrive flat beside `pluginId`, or nested under `config`.
std::expected<json, std::string> values_of(const json& body) {
    // Without a config key the whole body is taken as the settings, so pluginId and any other
    // top-level member travel along with them.
    if (!body.contains("config")) return body;
    if (!body["config"].is_object()) return std::unexpected("config must be an object of settings");
    return body["config"];
}

Response install(PluginService& s, const Request& req) {
    auto body = http::read_json_object(req);
    if (!body) return body.error();
    const auto id = str_member(*body, "pluginId");
    if (id.empty()) return Response::error(400, "pluginId is required");
    auto values = values_of(*body);
    if (!values) return Response::error(400, values.error());
    // A successful install answers 201 rather than the 200 that the other routes use.
    return answer(s.install(id, *values), 201);
}

Response configure(PluginService& s, const Request& req) {
    auto body = http::read_json_object(req);
    if (!body) return body.error();
    auto values = values_of(*body);
    if (!values) return Response::error(400, values.error());
    // The plugin id comes from the {id} path segment, so unlike install no pluginId is required in
    // the body.
    return answer(s.configure(req.params.at("id"), *values));
}

Response test(PluginService& s, const Request& req) {
    auto body = http::read_json_object(req);
    if (!body) return body.error();
    const auto id = str_member(*body, "pluginId");
    if (id.empty()) return Response::error(400, "pluginId is required");
    auto values = values_of(*body);
    if (!values) return Response::error(400, values.error());
    return answer(s.test(id, *values));
}

json playbook_status(PluginService& s, const std::string& id) {
    auto d = s.describe(id);
    // A plugin that describe cannot find reports MISSING and UNVERIFIED.
    if (!d) return {{"status", "MISSING"}, {"verifyStatus", "UNVERIFIED"}};
    const auto& p = *d;
    const bool some = !p["config"].empty();
    // When settings are still needed, status is PARTIAL if any are stored and MISSING if none;
    // otherwise it is READY. Verification checks connected before failed, so connected true with
    // failed true gives VERIFIED.
    const std::string status =
        p["needsConfig"].get<bool>() ? (some ? "PARTIAL" : "MISSING") : "READY";
    const std::string verify = p["connected"].get<bool>() ? "VERIFIED"
                               : p["failed"].get<bool>()  ? "FAILED"
                                                          : "UNVERIFIED";
    return {{"status", status}, {"verifyStatus", verify}};
}

Response list_playbooks(PluginService& s) {
    auto out = json::array();
    // Builds one entry per catalog plugin from its catalog names, the playbook's setup estimate
    // and the live status.
    for (const auto& c : plugins::catalog_plugins()) {
        const auto id = c["pluginId"].get<std::string>();
        auto book = plugins::playbook_for(id);
        auto st = playbook_status(s, id);
        out.push_back({{"pluginId", id},
                       {"displayName", c["displayName"]},
                       {"category", c["category"]},
                       {"estimatedSetupMinutes", (*book)["estimatedSetupMinutes"]},
                       {"status", st["status"]},
                       {"verifyStatus", st["verifyStatus"]}});
    }
    return Response::json(200, {{"playbooks", out}});
}

Response get_playbook(PluginService& s, const Request& req) {
    const auto& id = req.params.at("pluginId");
    // The id's characters are checked before any lookup, so a malformed id gets 400 rather than
    // 404.
    if (!plugins::valid_id(id))
        return Response::error(400, "Plugin id may hold only letters, digits, '.', '_' and '-'");
    auto book = plugins::playbook_for(id);
    if (!book) return Response::error(404, "No credentials playbook for " + id);
    // Only the setup status is nested here; the verification status is not part of this answer.
    return Response::json(
        200, {{"playbook", *book}, {"status", {{"status", playbook_status(s, id)["status"]}}}});
}

Response submit_playbook(PluginService& s, const Request& req) {
    auto body = http::read_json_object(req);
    if (!body) return body.error();
    const auto& id = req.params.at("pluginId");
    auto book = plugins::playbook_for(id);
    if (!book) return Response::error(404, "No credentials playbook for " + id);
    // When captured is absent it defaults to an empty object, and the install still runs, with no
    // values.
    const auto captured = body->value("captured", json::object());
    if (!captured.is_object())
        return Response::error(400, "captured must be an object of field values");
    auto done = s.install(id, captured);
    if (!done) return http::fault_response(done.error());
    auto vaulted = json::array();
    // Each captured key is reported by its vault name; the response carries only these names, not
    // the values.
    for (const auto& [key, v] : captured.items())
        vaulted.push_back(plugins::vault_name(id, key));
    const bool verify = body->value("runVerify", false);
    // With runVerify false the status is SKIPPED whatever the install reported; otherwise
    // connected decides between VERIFIED and FAILED.
    const std::string status = !verify                            ? "SKIPPED"
                               : (*done)["connected"].get<bool>() ? "VERIFIED"
                                                                  : "FAILED";
    json message = (*done)["failed"].get<bool>() ? (*done)["errorMessage"] : json();
    // A missing-settings note replaces any failure message; when neither applies the message is
    // JSON null.
    if ((*done)["needsConfig"].get<bool>()) message = "Some required settings are still missing";
    return Response::json(200, {{"pluginId", id},
                                {"vaultedEnvVars", vaulted},
                                {"verifyStatus", status},
                                {"message", message}});
}

} // namespace

void add_plugins_routes(http::Router& r, PluginService& service) {
    auto* s = &service;
    const std::string base = "/api/orvex/mcp/plugins";
    // Reads and the connection test need only User access, while install, configure, uninstall and
    // playbook submission or clearing need Admin.
    r.add("GET", base, Access::User, [s](Request&) { return answer(s->list()); });
    r.add("POST", base, Access::Admin, [s](Request& q) { return install(*s, q); });
    r.add("POST", base + "/test-connection", Access::User, [s](Request& q) { return test(*s, q); });
    r.add("GET", base + "/{id}", Access::User,
          [s](Request& q) { return answer(s->describe(q.params.at("id"))); });
    r.add("PUT", base + "/{id}", Access::Admin, [s](Request& q) { return configure(*s, q); });
    r.add("DELETE", base + "/{id}", Access::Admin,
          [s](Request& q) { return answer(s->remove(q.params.at("id"))); });

    const std::string books = "/api/orvex/credentials/playbooks";
    r.add("GET", books, Access::User, [s](Request&) { return list_playbooks(*s); });
    r.add("GET", books + "/{pluginId}", Access::User,
          [s](Request& q) { return get_playbook(*s, q); });
    r.add("POST", books + "/{pluginId}/submit", Access::Admin,
          [s](Request& q) { return submit_playbook(*s, q); });
    r.add("DELETE", books + "/{pluginId}", Access::Admin,
          [s](Request& q) { return answer(s->clear_config(q.params.at("pluginId"))); });
}

} // namespace orvex
