// The canvas's server draft, and pipelines moved in and out as YAML files.
#include "http/answers.h"
#include "pipelines/pipeline_yaml.h"
#include "pipelines/pipelines_routes.h"
#include "util/ids.h"
#include "util/json_body.h"

namespace orvex {
namespace {

using http::Access;
using http::Request;
using http::Response;
using nlohmann::json;

using Files = PipelinesDeps;

// Draft keys are pipeline ids or "__new__"; nothing else reaches the store.
bool valid_key(const std::string& key) {
    // Empty keys and keys over 128 characters are refused before the character check. The allowed
    // set is ASCII letters, digits, underscore, dot and hyphen, which lets "__new__" through and
    // keeps slashes, spaces and quotes out of the store key.
    if (key.empty() || key.size() > 128) return false;
    return key.find_first_not_of(
               "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.-") ==
           std::string::npos;
}

// Starts from a complete draft with empty lists, empty texts and a null loadedPipelineId, so a
// body that omits or nulls a member still stores every member. Only a member of the wrong type
// fails, and the first such name goes into the message; other members of the body are dropped. For
// example, {"nodes": null, "name": "A"} stores nodes [] and name "A", while {"edges": {}} fails
// with "edges must be an array".
std::expected<json, std::string> read_draft(const json& body) {
    json doc = {{"nodes", json::array()},
                {"edges", json::array()},
                {"name", ""},
                {"description", ""},
                {"loadedPipelineId", nullptr}};
    for (const char* list : {"nodes", "edges"}) {
        if (!body.contains(list) || body[list].is_null()) continue;
        if (!body[list].is_array()) return std::unexpected(std::string(list) + " must be an array");
        doc[list] = body[list];
    }
    for (const char* text : {"name", "description", "loadedPipelineId"}) {
        if (!body.contains(text) || body[text].is_null()) continue;
        if (!body[text].is_string()) return std::unexpected(std::string(text) + " must be a text");
        doc[text] = body[text];
    }
    return doc;
}

// Drafts are stored per user id and key, so two users editing the same pipeline keep separate
// drafts. The key is checked before the draft body is read, and both failures answer 400.
Response put_draft(const Files& f, const Request& req) {
    auto body = http::read_json_object(req);
    if (!body) return body.error();
    const auto key = str_member(*body, "key");
    if (!valid_key(key)) return Response::error(400, "key must be a pipeline id or \"__new__\"");
    auto doc = read_draft(*body);
    if (!doc) return Response::error(400, doc.error());
    if (auto r = f.drafts.put(req.user->id, key, *doc); !r)
        return http::storage_failure("Could not save the draft", r.error());
    return Response::json(200, {{"saved", true}, {"key", key}});
}

// A missing draft answers 200 with exists false rather than 404, so the canvas can ask every time
// it opens a pipeline. The stored nodes and edges are answered nested under graph, and each member
// falls back to its empty value.
Response get_draft(const Files& f, const Request& req) {
    const auto key = req.query_value("key");
    if (!valid_key(key)) return Response::error(400, "key must be a pipeline id or \"__new__\"");
    auto d = f.drafts.get(req.user->id, key);
    if (!d) return http::storage_failure("Could not read the draft", d.error());
    if (!*d) return Response::json(200, {{"exists", false}, {"key", key}});
    const auto& doc = **d;
    return Response::json(200, {{"exists", true},
                                {"key", key},
                                {"graph",
                                 {{"nodes", doc.value("nodes", json::array())},
                                  {"edges", doc.value("edges", json::array())}}},
                                {"name", doc.value("name", "")},
                                {"description", doc.value("description", "")},
                                {"loadedPipelineId", doc.value("loadedPipelineId", json())},
                                {"updatedAt", doc.value("updatedAt", "")}});
}

// Any result of drafts.remove that is not an error answers 204, whether or not a draft was there.
Response delete_draft(const Files& f, const Request& req) {
    const auto key = req.query_value("key");
    if (!valid_key(key)) return Response::error(400, "key must be a pipeline id or \"__new__\"");
    if (auto r = f.drafts.remove(req.user->id, key); !r)
        return http::storage_failure("Could not delete the draft", r.error());
    return Response::no_content();
}

// The file name joins the name's slug ("pipeline" when the slug comes out empty) with the first
// eight characters of the id. For example, an id starting "3f9a12bc" gives
// "<slug>-3f9a12bc.orvex.yaml"; an empty id leaves "<slug>-.orvex.yaml".
Response export_yaml(const Files& f, const Request& req) {
    auto p = f.pipelines.get(req.params.at("id"));
    if (!p) return http::storage_failure("Could not read the pipeline", p.error());
    if (!*p) return Response::error(404, "Pipeline not found");
    const auto& doc = **p;
    auto slug = slugify(doc.value("name", ""));
    if (slug.empty()) slug = "pipeline";
    Response res;
    res.status = 200;
    res.body = yaml::export_pipeline(doc);
    res.with_header("Content-Type", "application/x-yaml; charset=utf-8");
    res.with_header("Content-Disposition", "attachment; filename=\"" + slug + "-" +
                                               doc.value("id", "").substr(0, 8) + ".orvex.yaml\"");
    return res;
}

// An imported pipeline is deployed like a drawing from the canvas, its agents created.
Response import_yaml(const Files& f, const Request& req) {
    // The raw body is measured before any parsing, so an oversized upload is refused without being
    // read as YAML.
    if (req.body.size() > yaml::kMaxDocumentBytes)
        return Response::error(400, "YAML document is larger than 1 MiB");
    auto doc = yaml::import_pipeline(req.body);
    if (!doc) return Response::error(400, doc.error());
    store::PipelineInput in;
    in.name = doc->name;
    in.description = doc->description;
    in.nodes = doc->nodes;
    in.edges = doc->edges;
    // An empty previous binding is passed because a new pipeline has no earlier deploy. The file's
    // agentIds are the hand-listed agents that come first, and agent boxes may create new agents
    // here, before the pipeline itself exists.
    auto drawn = bind_pipeline_agents(f.agents, doc->nodes, doc->agent_ids, json::object(),
                                      req.user->org_id);
    if (!drawn) return http::storage_failure(drawn.error());
    in.agent_ids = drawn->agent_ids;
    in.topics = doc->topics;
    in.note = "Imported from YAML";
    // The pipeline must be created before its bindings are stored, because set_agent_bindings
    // needs the id that create assigns.
    auto p = f.pipelines.create(in, req.user->org_id, req.user->username);
    if (!p) return http::storage_failure("Could not store the imported pipeline", p.error());
    if (auto kept = f.pipelines.set_agent_bindings((*p)["id"].get<std::string>(), drawn->bindings);
        !kept) {
        return http::storage_failure("Could not store the pipeline's agents", kept.error());
    }
    // Only a graph with nodes is deployed. With no version given, deploy picks the latest saved
    // version, which is the one create has just written. A refused deploy (not_found or conflict)
    // keeps p as the created record, so the import still answers 201.
    if (!doc->nodes.empty()) {
        auto deployed = f.pipelines.deploy((*p)["id"].get<std::string>(), std::nullopt);
        // A refused deploy leaves the stored pipeline as it is; only a storage failure is an error.
        if (deployed) {
            p = *deployed;
        } else if (deployed.error().kind == Fault::Kind::failed) {
            return http::storage_failure("Could not deploy the imported pipeline",
                                         deployed.error().message);
        }
    }
    // agentIds comes from the stored record, which holds drawn->agent_ids as create wrote them.
    return Response::json(201, {{"pipelineId", (*p)["id"]},
                                {"name", (*p)["name"]},
                                {"agentIds", (*p)["agentIds"]},
                                {"pipeline", *p}});
}

} // namespace

// Each handler lambda captures its own copy of the deps. All five routes require a signed-in user.
// PUT takes the draft key from the JSON body, while GET and DELETE take it from the query.
void add_pipeline_files_routes(http::Router& r, const PipelinesDeps& f) {
    const std::string base = "/api/orvex/pipelines";
    r.add("PUT", base + "/draft", Access::User, [f](Request& q) { return put_draft(f, q); });
    r.add("GET", base + "/draft", Access::User, [f](Request& q) { return get_draft(f, q); });
    r.add("DELETE", base + "/draft", Access::User, [f](Request& q) { return delete_draft(f, q); });
    r.add("POST", base + "/import", Access::User, [f](Request& q) { return import_yaml(f, q); });
    r.add("GET", base + "/{id}/export", Access::User,
          [f](Request& q) { return export_yaml(f, q); });
}

} // namespace orvex
