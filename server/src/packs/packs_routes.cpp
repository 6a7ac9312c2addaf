/*
 * Registers the HTTP routes for the pack catalog, for installing a pack's plugins, for an
 * organisation's active packs and for its custom packs. Every workspace route is scoped to the
 * caller's org_id. Each handler that takes a path id checks it with plugins::valid_id before
 * storage is touched. A storage error becomes http::storage_failure and an unknown pack becomes a
 * 404. Activation and deactivation both answer with a fresh read of the state. Custom pack bodies
 * pass through read_custom, which rejects unknown fields and rebuilds the document in a fixed
 * shape before the repository creates or updates it.
 */
#include "packs/packs_routes.h"

#include <algorithm>

#include "http/answers.h"
#include "plugins/catalog.h"
#include "util/json_body.h"

namespace orvex {
namespace {

using http::Access;
using http::Request;
using http::Response;
using nlohmann::json;

// Copied by value into every route lambda, but it holds only references, so the repository and the
// plugin service must outlive the router.
struct Packs {
    store::PacksRepo& repo;
    plugins::PluginService& plugins;
};

const char* kBadId = "Pack id may hold only letters, digits, '.', '_' and '-'";

// A catalog pack, or one of the organisation's custom packs.
std::expected<std::optional<json>, std::string> find_any(const Packs& p, const std::string& org,
                                                         const std::string& id) {
    // The catalog is searched first, so a custom pack whose id equals a catalog pack's id is never
    // found here.
    if (auto pack = plugins::find_pack(id)) return pack;
    auto custom = p.repo.custom_get(org, id);
    // Only the custom lookup can fail. Its storage error passes up unchanged, and a missing custom
    // pack comes back as an empty optional.
    if (!custom) return std::unexpected(custom.error());
    return *custom;
}

// Also serves as the reply after activate and deactivate, so the client gets the order as stored
// after the change.
Response state(const Packs& p, const Request& req) {
    auto s = p.repo.state(req.user->org_id);
    if (!s) return http::storage_failure("Could not read the workspace packs", s.error());
    return Response::json(200, *s);
}

// `on` picks activation or deactivation. Only activation checks that the pack exists, so an id
// that has left the catalog and the custom list can still be deactivated.
Response activate(const Packs& p, const Request& req, bool on) {
    const auto& id = req.params.at("id");
    if (!plugins::valid_id(id)) return Response::error(400, kBadId);
    if (on) {
        auto pack = find_any(p, req.user->org_id, id);
        if (!pack) return http::storage_failure("Could not read the packs", pack.error());
        if (!*pack) return Response::error(404, "No pack " + id);
    }
    auto done =
        on ? p.repo.activate(req.user->org_id, id) : p.repo.deactivate(req.user->org_id, id);
    if (!done) return http::storage_failure("Could not change the workspace packs", done.error());
    return state(p, req);
}

// Installs every member plugin in turn through the plugin service. A failing plugin does not stop
// the loop, and each result row is echoed back.
Response install(const Packs& p, const Request& req) {
    const auto& id = req.params.at("id");
    if (!plugins::valid_id(id)) return Response::error(400, kBadId);
    auto pack = find_any(p, req.user->org_id, id);
    if (!pack) return http::storage_failure("Could not read the packs", pack.error());
    if (!*pack) return Response::error(404, "No pack " + id);
    auto rows = json::array();
    // One plugin can be counted twice. For example, with one plugin connected, one installed but
    // not connected without an error, and one installed but not connected with an error, the
    // counts are installed 3, needs 1 and failed 1.
    int installed = 0, needs = 0, failed = 0;
    for (const auto& member : (**pack)["plugins"]) {
        // A member without pluginId is passed on as an empty id.
        auto row = p.plugins.install_for_pack(member.value("pluginId", ""));
        if (!row["installed"].get<bool>()) {
            ++failed;
        } else {
            ++installed;
            if (!row["connected"].get<bool>() && row["error"].is_null()) ++needs;
            if (!row["connected"].get<bool>() && !row["error"].is_null()) ++failed;
        }
        rows.push_back(row);
    }
    return Response::json(200, {{"packId", id},
                                {"installedCount", installed},
                                {"needsConfigCount", needs},
                                {"failedCount", failed},
                                {"plugins", rows}});
}

// The custom pack body: name 1-80, description up to 256, industries texts, at least one plugin.
std::expected<json, std::string> read_custom(const json& body) {
    // The field list is closed. Any other key fails the whole body, although "tags" is accepted
    // and then not copied, so the result always carries an empty tags list.
    for (const auto& [key, v] : body.items()) {
        if (key != "name" && key != "description" && key != "industries" && key != "plugins" &&
            key != "tags") {
            return std::unexpected("Unknown field \"" + key + "\" in a custom pack");
        }
    }
    // Only spaces and tabs are trimmed, at both ends. "  Sales\t" becomes "Sales", and an
    // all-blank name becomes empty and is rejected. The 80 limit counts bytes, so multibyte
    // letters use up more than one each.
    auto name = str_member(body, "name");
    const auto first = name.find_first_not_of(" \t");
    name = first == std::string::npos
               ? ""
               : name.substr(first, name.find_last_not_of(" \t") - first + 1);
    if (name.empty() || name.size() > 80)
        return std::unexpected("Pack name must be 1 to 80 characters");
    // An absent description becomes "". A present null or a non-text value is rejected, because
    // value() returns the stored member whenever the key exists.
    const auto description = body.value("description", json(""));
    if (!description.is_string() || description.get<std::string>().size() > 256) {
        return std::unexpected("Description must be a text of at most 256 characters");
    }
    // An absent list is taken as empty. Every element must be a text, and the texts are not
    // checked further.
    const auto industries = body.value("industries", json::array());
    if (!industries.is_array() || !std::all_of(industries.begin(), industries.end(),
                                               [](const json& i) { return i.is_string(); })) {
        return std::unexpected("industries must be a list of texts");
    }
    const auto list = body.value("plugins", json::array());
    // An absent or empty plugin list is rejected.
    if (!list.is_array() || list.empty()) return std::unexpected("Pick at least one plugin");
    auto members = json::array();
    for (const auto& m : list) {
        if (!m.is_object() || !plugins::valid_id(m.value("pluginId", ""))) {
            return std::unexpected("Each plugin needs a valid pluginId");
        }
        // Each member is rebuilt: displayName falls back to the pluginId, role and
        // credentialDocsUrl are empty, and required is false. Other member fields are dropped, and
        // duplicate pluginIds are kept.
        members.push_back(
            {{"pluginId", m["pluginId"]},
             {"displayName", m.value("displayName", m["pluginId"].get<std::string>())},
             {"role", ""},
             {"required", false},
             {"credentialDocsUrl", ""}});
    }
    return json{{"name", name},
                {"description", description},
                {"industries", industries},
                {"tags", json::array()},
                {"plugins", members}};
}

// `creating` separates POST (create, 201) from PUT (update, 200). The body is checked before the
// path id, so a bad body is reported even when the id is also bad.
Response custom_write(const Packs& p, const Request& req, bool creating) {
    auto body = http::read_json_object(req);
    // The error is already a complete Response.
    if (!body) return body.error();
    auto doc = read_custom(*body);
    if (!doc) return Response::error(400, doc.error());
    if (creating) {
        auto made = p.repo.custom_create(req.user->org_id, *doc);
        if (!made) return http::storage_failure("Could not save the pack", made.error());
        return Response::json(201, *made);
    }
    const auto& id = req.params.at("id");
    if (!plugins::valid_id(id)) return Response::error(400, kBadId);
    auto updated = p.repo.custom_update(req.user->org_id, id, *doc);
    if (!updated) return http::storage_failure("Could not save the pack", updated.error());
    // Also answers 404 when the id belongs to another organisation, since the update is scoped by
    // org_id.
    if (!*updated) return Response::error(404, "No custom pack " + id);
    return Response::json(200, **updated);
}

// Answers 204 when a row was removed and 404 when nothing matched for this organisation.
Response custom_delete(const Packs& p, const Request& req) {
    const auto& id = req.params.at("id");
    if (!plugins::valid_id(id)) return Response::error(400, kBadId);
    auto gone = p.repo.custom_remove(req.user->org_id, id);
    if (!gone) return http::storage_failure("Could not delete the pack", gone.error());
    if (!*gone) return Response::error(404, "No custom pack " + id);
    return Response::no_content();
}

} // namespace

void add_packs_routes(http::Router& r, store::PacksRepo& packs,
                      plugins::PluginService& plugin_service) {
    const Packs p{packs, plugin_service};
    // The catalog listing reads no storage and captures nothing. Installing needs Admin, while
    // every workspace route needs only User.
    r.add("GET", "/api/orvex/templates/mcp-packs", Access::User, [](Request&) {
        return Response::json(200, {{"packs", plugins::catalog_packs()}});
    });
    r.add("POST", "/api/orvex/templates/mcp-packs/{id}/install", Access::Admin,
          [p](Request& q) { return install(p, q); });
    const std::string base = "/api/orvex/workspace/packs";
    r.add("GET", base, Access::User, [p](Request& q) { return state(p, q); });
    r.add("POST", base + "/{id}/activate", Access::User,
          [p](Request& q) { return activate(p, q, true); });
    // Deactivation is a DELETE on the pack id. It differs from the custom-pack DELETE by having
    // one path segment fewer.
    r.add("DELETE", base + "/{id}", Access::User,
          [p](Request& q) { return activate(p, q, false); });
    r.add("GET", base + "/custom", Access::User, [p](Request& q) {
        auto list = p.repo.custom_list(q.user->org_id);
        if (!list) return http::storage_failure("Could not read the custom packs", list.error());
        return Response::json(200, {{"packs", *list}});
    });
    r.add("POST", base + "/custom", Access::User,
          [p](Request& q) { return custom_write(p, q, true); });
    r.add("PUT", base + "/custom/{id}", Access::User,
          [p](Request& q) { return custom_write(p, q, false); });
    r.add("DELETE", base + "/custom/{id}", Access::User,
          [p](Request& q) { return custom_delete(p, q); });
}

} // namespace orvex
