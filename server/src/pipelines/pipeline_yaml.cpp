// The pipeline document inside the YAML file: what export writes and what import accepts.
#include <set>

#include "pipelines/pipeline_yaml.h"

namespace orvex::yaml {
namespace {

using nlohmann::json;
using Fail = std::unexpected<std::string>;

// Returns a message for the first key not in known, in the order items() yields them. Callers pass
// only values already checked to be mappings.
std::optional<std::string> unknown_key(const json& obj, std::initializer_list<const char*> known,
                                       const std::string& where) {
    for (const auto& [k, v] : obj.items()) {
        bool ok = false;
        for (const char* name : known)
            ok = ok || k == name;
        if (!ok) return "Unknown key \"" + k + "\" in " + where;
    }
    return std::nullopt;
}

// Only a missing key yields []. A key present with null or a scalar value is kept as it is, and
// check_graph or check_texts then rejects it as not a list.
json list_or_empty(const json& spec, const char* key) {
    return spec.contains(key) ? spec[key] : json::array();
}

std::optional<std::string> check_texts(const json& list, const std::string& where) {
    if (!list.is_array()) return where + " must be a list";
    for (const auto& item : list) {
        if (!item.is_string()) return where + " must hold only texts";
    }
    return std::nullopt;
}

// All node ids are collected before any edge is checked, so an edge may name a node listed after
// it. Ids must be non-empty and unique; two nodes with id "a" fail as "spec.nodes[1].id \"a\" is
// used twice". Both ends of each edge must be texts naming a collected id.
std::optional<std::string> check_graph(const json& nodes, const json& edges) {
    if (!nodes.is_array()) return std::string("spec.nodes must be a list");
    if (!edges.is_array()) return std::string("spec.edges must be a list");
    std::set<std::string> ids;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const auto at = "spec.nodes[" + std::to_string(i) + "]";
        if (!nodes[i].is_object()) return at + " must be a mapping";
        const auto& id = nodes[i].contains("id") ? nodes[i]["id"] : json();
        if (!id.is_string() || id.get<std::string>().empty())
            return at + ".id must be a non-empty text";
        if (!ids.insert(id.get<std::string>()).second)
            return at + ".id \"" + id.get<std::string>() + "\" is used twice";
    }
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const auto at = "spec.edges[" + std::to_string(i) + "]";
        if (!edges[i].is_object()) return at + " must be a mapping";
        for (const char* end : {"source", "target"}) {
            const auto& ref = edges[i].contains(end) ? edges[i][end] : json();
            if (!ref.is_string()) return at + "." + end + " must be a text";
            if (!ids.contains(ref.get<std::string>())) {
                return at + "." + end + " \"" + ref.get<std::string>() + "\" names no node";
            }
        }
    }
    return std::nullopt;
}

// Checks run in a fixed order and the first failure is the answer: shape, top-level keys, version,
// kind, metadata, name, description, spec keys, graph, then the two text lists.
std::expected<PipelineDocument, std::string> read_document(const json& doc) {
    if (!doc.is_object())
        return Fail(
            "The YAML document must be a mapping with orvexVersion, kind, metadata and spec");
    if (auto bad = unknown_key(doc, {"orvexVersion", "kind", "metadata", "spec"}, "the document"))
        return Fail(*bad);
    if (!doc.contains("orvexVersion")) return Fail("orvexVersion is missing");
    // The version must equal the number 1, so a file with orvexVersion "1" as text, or 2, is
    // refused.
    if (doc["orvexVersion"] != json(1))
        return Fail("Unsupported orvexVersion: " + doc["orvexVersion"].dump());
    if (doc.value("kind", json()) != json("pipeline")) return Fail("kind must be \"pipeline\"");
    const auto meta = doc.value("metadata", json());
    if (!meta.is_object()) return Fail("metadata must be a mapping with name and description");
    if (auto bad = unknown_key(meta, {"name", "description"}, "metadata")) return Fail(*bad);
    const auto name = meta.value("name", json());
    // A name made only of spaces and tabs counts as empty. The 200 limit is on size(), which
    // counts bytes.
    if (!name.is_string() ||
        name.get<std::string>().find_first_not_of(" \t") == std::string::npos ||
        name.get<std::string>().size() > 200) {
        return Fail("metadata.name must be a text of 1 to 200 characters");
    }
    // A missing description reads as "", but a present non-text one is refused.
    const auto description = meta.value("description", json(""));
    if (!description.is_string()) return Fail("metadata.description must be a text");
    const auto spec = doc.value("spec", json());
    if (!spec.is_object()) return Fail("spec must be a mapping with nodes and edges");
    if (auto bad = unknown_key(spec, {"nodes", "edges", "agentIds", "topics"}, "spec"))
        return Fail(*bad);
    // The aggregate initialiser relies on PipelineDocument declaring its members in this order.
    PipelineDocument out{name.get<std::string>(),         description.get<std::string>(),
                         list_or_empty(spec, "nodes"),    list_or_empty(spec, "edges"),
                         list_or_empty(spec, "agentIds"), list_or_empty(spec, "topics")};
    if (auto bad = check_graph(out.nodes, out.edges)) return Fail(*bad);
    if (auto bad = check_texts(out.agent_ids, "spec.agentIds")) return Fail(*bad);
    if (auto bad = check_texts(out.topics, "spec.topics")) return Fail(*bad);
    return out;
}

} // namespace

// Only name, description and the four graph lists are written. Members missing from the record are
// written as "" or [], so import reads them back as the same values.
std::string export_pipeline(const json& p) {
    json rest = json::object();
    rest["metadata"] = {{"name", p.value("name", "")}, {"description", p.value("description", "")}};
    rest["spec"] = {{"nodes", p.value("nodes", json::array())},
                    {"edges", p.value("edges", json::array())},
                    {"agentIds", p.value("agentIds", json::array())},
                    {"topics", p.value("topics", json::array())}};
    // The format markers come first, so a reader can tell the file apart from its first line.
    return "orvexVersion: 1\nkind: \"pipeline\"\n" + to_yaml(rest);
}

// Blank or whitespace-only text is refused before from_yaml sees it. A parse error from from_yaml
// is passed on unchanged as the reason.
std::expected<PipelineDocument, std::string> import_pipeline(std::string_view text) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        return Fail("The YAML document is empty");
    }
    auto doc = from_yaml(text);
    if (!doc) return Fail(doc.error());
    return read_document(*doc);
}

} // namespace orvex::yaml
