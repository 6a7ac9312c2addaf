/*
 * Maps template rows to the console's JSON record. list and get read rows through to_json, and
 * create inserts a row and then rereads it. pipeline_nodes pulls the nodes array out of a
 * pipeline's stored graph. Nodes and test cases are kept as JSON text and parsed on every read.
 */
#include "templates/templates_repo.h"

#include "util/time.h"

namespace orvex::store {
namespace {

using nlohmann::json;

json parse_list(const std::string& text) {
    // Parsing without exceptions yields a discarded value for broken text, which is not an array.
    // So unreadable or non-list text reads as [].
    auto doc = json::parse(text, nullptr, false);
    return doc.is_array() ? doc : json::array();
}

// The gallery's template record; members we keep nothing for are empty.
json to_json(const Row& r) {
    return {{"id", r.str("id")},
            {"name", r.str("name")},
            {"description", r.str("description")},
            {"category", r.str("category")},
            {"industry", ""},
            {"workflow", ""},
            {"tags", json::array()},
            {"nodes", parse_list(r.str("nodes"))},
            {"testCases", parse_list(r.str("test_cases"))},
            {"source", "user"},
            {"prerequisites", json::array()},
            {"userGuideRefs", json::array()},
            {"createdBy", r.str("created_by")},
            {"createdAt", r.str("created_at")}};
}

} // namespace

Result<json> TemplatesRepo::list() {
    // Names that differ only in case sort together, and the exact name and then id keep their
    // order fixed.
    auto rows = db_.query("SELECT * FROM templates ORDER BY name COLLATE NOCASE, name, id");
    if (!rows) return std::unexpected(rows.error());
    auto out = json::array();
    for (const auto& r : *rows)
        out.push_back(to_json(r));
    return out;
}

Result<std::optional<json>> TemplatesRepo::get(const std::string& id) {
    auto rows = db_.query("SELECT * FROM templates WHERE id = ?", {id});
    if (!rows) return std::unexpected(rows.error());
    if (rows->empty()) return std::optional<json>{};
    return std::optional<json>{to_json(rows->front())};
}

Result<std::optional<json>> TemplatesRepo::create(const TemplateInput& in,
                                                  const std::string& org_id,
                                                  const std::string& author) {
    auto n = db_.exec("INSERT INTO templates (id, org_id, name, description, category, nodes, "
                      "test_cases, created_by, "
                      "created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(id) DO NOTHING",
                      {in.id, org_id, in.name, in.description, in.category, in.nodes.dump(),
                       in.test_cases.dump(), author, now_iso()});
    if (!n) return std::unexpected(n.error());
    // ON CONFLICT DO NOTHING changes no row when the id exists, so 0 means the id is taken.
    if (*n == 0) return std::optional<json>{};
    // Rereads the row so the answer carries the stored author and created_at.
    return get(in.id);
}

Result<std::optional<json>> TemplatesRepo::pipeline_nodes(const std::string& pipeline_id) {
    auto rows = db_.query("SELECT graph FROM pipelines WHERE id = ?", {pipeline_id});
    if (!rows) return std::unexpected(rows.error());
    if (rows->empty()) return std::optional<json>{};
    auto graph = json::parse(rows->front().str("graph"), nullptr, false);
    // A missing, unreadable or non-object graph, or a nodes member that is not a list, gives [].
    // The caller tells that apart from an unknown pipeline, which gives no value.
    const auto nodes = graph.is_object() ? graph.value("nodes", json::array()) : json::array();
    return std::optional<json>{nodes.is_array() ? nodes : json::array()};
}

} // namespace orvex::store
