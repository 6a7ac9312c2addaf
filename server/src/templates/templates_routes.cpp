/*
 * Validates and stores user templates. create takes nodes from the posted body, and clone_pipeline
 * takes them from a stored pipeline's graph through template_node. Both share read_header for
 * name, id and category, and both end in store_template. Every node config and posted test list
 * passes through without_secrets, so keys matched by is_secret are dropped at any depth. A
 * duplicate id ends in 409 and never overwrites.
 */
#include "templates/templates_routes.h"

#include <array>
#include <optional>
#include <string_view>

#include "http/answers.h"
#include "pipelines/node_secrets.h"
#include "util/json_body.h"

namespace orvex {
namespace {

using http::Access;
using http::Request;
using http::Response;
using nlohmann::json;
using Repo = store::TemplatesRepo;

// The messages below spell out 200, so they must change along with this value.
constexpr std::size_t kMaxName = 200;

// Config keys that hold credentials; the console leaves out the same ones.
constexpr std::array<std::string_view, 16> kSecretKeys = {"password",
                                                          "apiKey",
                                                          "apiSecret",
                                                          "accessKey",
                                                          "accessKeyId",
                                                          "secretAccessKey",
                                                          "token",
                                                          "botToken",
                                                          "accessToken",
                                                          "authToken",
                                                          "personalAccessToken",
                                                          "integrationToken",
                                                          "serviceAccountJson",
                                                          "oauthClientSecret",
                                                          "clientSecret",
                                                          "secret"};

// Names that a fixed route below /templates answers instead of the template.
constexpr std::array<std::string_view, 4> kReservedIds = {"mcp-packs", "recommendations", "search",
                                                          "shadow-deploys"};

// Also every credential a connector's settings hold (authSecret...), as pipelines store them.
bool is_secret(std::string_view key) {
    // This is an exact, case-sensitive comparison with the list; any other key is left to
    // pipelines::is_secret_key.
    for (auto s : kSecretKeys) {
        if (s == key) return true;
    }
    return pipelines::is_secret_key(key);
}

// A copy of value without secret members at any depth.
json without_secrets(const json& value) {
    // Arrays keep their length and order, with each item cleaned.
    if (value.is_array()) {
        auto out = json::array();
        for (const auto& item : value)
            out.push_back(without_secrets(item));
        return out;
    }
    if (!value.is_object()) return value;
    auto out = json::object();
    for (const auto& [key, item] : value.items()) {
        // A secret key is dropped together with everything below it, even a whole object.
        if (!is_secret(key)) out[key] = without_secrets(item);
    }
    return out;
}

// Why `id` cannot name a template, or nothing when it can.
std::optional<std::string> id_problem(const std::string& id) {
    if (id.empty()) return "A name is required.";
    // size() counts bytes, so 200 characters outside ASCII exceed this limit.
    if (id.size() > kMaxName) return "A template name must be at most 200 characters.";
    // Paths are decoded before routing, so such a template could never be opened again.
    if (id.find('/') != std::string::npos) return "A template name cannot contain '/'.";
    for (auto r : kReservedIds) {
        // Only an exact match is reserved, so "Search" is allowed.
        if (r == id) return "The name \"" + id + "\" is reserved; choose another name.";
    }
    return std::nullopt;
}

// The posted nodes as stored: type, label and config, without credentials.
std::expected<json, std::string> read_nodes(const json& body) {
    if (!body.contains("nodes") || !body["nodes"].is_array()) {
        return std::unexpected("nodes must be a list of template nodes");
    }
    // An empty list is refused here rather than stored as a template with no nodes.
    if (body["nodes"].empty()) return std::unexpected("The canvas is empty — nothing to save.");
    auto out = json::array();
    for (const auto& n : body["nodes"]) {
        // An empty label string passes; only the type must be non-empty.
        if (!n.is_object() || !n.contains("type") || !n["type"].is_string() ||
            n["type"].get<std::string>().empty() || !n.contains("label") ||
            !n["label"].is_string()) {
            return std::unexpected("Each node needs a type and a label");
        }
        // A missing config and a null one both become {}. Any other non-object, such as a list,
        // fails the whole request.
        auto config = n.value("config", json::object());
        if (config.is_null()) config = json::object();
        if (!config.is_object()) return std::unexpected("A node's config must be an object");
        // Only type, label and config are kept; every other member of the posted node is dropped.
        out.push_back(
            {{"type", n["type"]}, {"label", n["label"]}, {"config", without_secrets(config)}});
    }
    return out;
}

// A pipeline node as a template node; the node's engine stays in its config.
json template_node(const json& n) {
    // A non-object node still yields a template node, with type "agent", an empty label and {} as
    // its config.
    auto config = n.is_object() && n.contains("config") && n["config"].is_object() ? n["config"]
                                                                                   : json::object();
    // An engine already set in config wins over the node's own engine member.
    if (!config.contains("engine") && n.is_object() && n.contains("engine") &&
        n["engine"].is_string()) {
        config["engine"] = n["engine"];
    }
    const auto label =
        n.is_object() ? str_member(n, "label", str_member(n, "name")) : std::string{};
    const auto type = n.is_object() ? str_member(n, "type", "agent") : std::string{"agent"};
    return {{"type", type}, {"label", label}, {"config", without_secrets(config)}};
}

// Name, description and category shared by both ways of saving.
std::expected<store::TemplateInput, std::string> read_header(const json& body) {
    store::TemplateInput in;
    in.name = trimmed(str_member(body, "name"));
    in.id = trimmed(str_member(body, "id"));
    // The id defaults to the name, so a body that has only a name saves under that name.
    if (in.id.empty()) in.id = in.name;
    if (in.name.empty()) return std::unexpected("A name is required.");
    // The name is checked here on its own because it can differ from an explicit id, which
    // id_problem checks.
    if (in.name.size() > kMaxName)
        return std::unexpected("A template name must be at most 200 characters.");
    if (auto problem = id_problem(in.id)) return std::unexpected(*problem);
    // Unlike the other fields, description is kept untrimmed.
    in.description = str_member(body, "description");
    in.category = trimmed(str_member(body, "category"));
    if (in.category.empty()) in.category = "Custom";
    // The test list stays empty unless create replaces it with posted testCases.
    in.test_cases = json::array();
    return in;
}

Response store_template(Repo& repo, const Request& req, const store::TemplateInput& in) {
    auto created = repo.create(in, req.user->org_id, req.user->username);
    if (!created) return http::storage_failure("Could not save the template", created.error());
    // An empty optional means the id was taken, and the stored template was left as it was.
    if (!*created) return Response::error(409, "A template named \"" + in.id + "\" already exists");
    return Response::json(201, **created);
}

Response list(Repo& repo) {
    auto all = repo.list();
    if (!all) return http::storage_failure("Could not read templates", all.error());
    return Response::json(200, {{"templates", *all}});
}

Response get(Repo& repo, const Request& req) {
    const auto& id = req.params.at("id");
    auto t = repo.get(id);
    if (!t) return http::storage_failure("Could not read the template", t.error());
    if (!*t) return Response::error(404, "No template named \"" + id + "\"");
    return Response::json(200, **t);
}

Response create(Repo& repo, const Request& req) {
    auto body = http::read_json_object(req);
    if (!body) return body.error();
    auto in = read_header(*body);
    if (!in) return Response::error(400, in.error());
    auto nodes = read_nodes(*body);
    if (!nodes) return Response::error(400, nodes.error());
    in->nodes = *nodes;
    if (body->contains("testCases")) {
        const auto& cases = (*body)["testCases"];
        if (!cases.is_array()) return Response::error(400, "testCases must be a list");
        // Test cases get the same credential stripping as node configs.
        in->test_cases = without_secrets(cases);
    }
    return store_template(repo, req, *in);
}

Response clone_pipeline(Repo& repo, const Request& req) {
    auto body = http::read_json_object(req);
    if (!body) return body.error();
    (*body).erase("id"); // the name is the id, as on the canvas
    // The header is checked before the pipeline is read, so a bad name gives 400 even for an
    // unknown pipeline.
    auto in = read_header(*body);
    if (!in) return Response::error(400, in.error());
    auto nodes = repo.pipeline_nodes(req.params.at("id"));
    if (!nodes) return http::storage_failure("Could not read the pipeline", nodes.error());
    if (!*nodes) return Response::error(404, "Pipeline not found");
    // A pipeline whose graph is empty or unreadable reaches this point as an empty list and is
    // refused.
    if ((*nodes)->empty())
        return Response::error(400, "The pipeline has no nodes — nothing to save.");
    in->nodes = json::array();
    for (const auto& n : **nodes)
        in->nodes.push_back(template_node(n));
    return store_template(repo, req, *in);
}

} // namespace

void add_templates_routes(http::Router& r, store::TemplatesRepo& repo) {
    const std::string base = "/api/orvex/templates";
    r.add("GET", base, Access::User, [&repo](Request&) { return list(repo); });
    r.add("POST", base, Access::User, [&repo](Request& q) { return create(repo, q); });
    r.add("GET", base + "/{id}", Access::User, [&repo](Request& q) { return get(repo, q); });
    r.add("POST", "/api/orvex/pipelines/{id}/clone-as-template", Access::User,
          [&repo](Request& q) { return clone_pipeline(repo, q); });
}

} // namespace orvex
