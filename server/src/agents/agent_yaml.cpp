/*
 * Parses the agent YAML format into an AgentInput, checking the version and kind before reading
 * metadata and spec. Each step returns the first problem as a message naming the offending path,
 * such as "spec.engine must be a text". Absent or null text members read as empty, and an absent
 * or null config leaves the input's default config in place.
 */
#include "agents/agent_yaml.h"

#include "pipelines/pipeline_yaml.h"

namespace orvex::agents {
namespace {

using nlohmann::json;
using Fail = std::unexpected<std::string>;

std::expected<std::string, std::string> text_member(const json& obj, const char* key,
                                                    const std::string& where) {
    // Absent and null are treated alike, so optional members need no special case.
    if (!obj.contains(key) || obj[key].is_null()) return std::string{};
    if (!obj[key].is_string()) return Fail(where + "." + key + " must be a text");
    return obj[key].get<std::string>();
}

std::expected<void, std::string> read_metadata(const json& doc, store::AgentInput& in) {
    const auto meta = doc.value("metadata", json());
    if (!meta.is_object()) return Fail("metadata must be a mapping with name and description");
    auto name = text_member(meta, "name", "metadata");
    if (!name) return Fail(name.error());
    // A name of only spaces and tabs counts as empty; size() counts bytes, so the 200 limit
    // applies to bytes.
    if (name->find_first_not_of(" \t") == std::string::npos || name->size() > 200)
        return Fail("metadata.name must be a text of 1 to 200 characters");
    auto description = text_member(meta, "description", "metadata");
    if (!description) return Fail(description.error());
    in.name = *name;
    in.description = *description;
    return {};
}

std::expected<void, std::string> read_spec(const json& doc, store::AgentInput& in) {
    const auto spec = doc.value("spec", json());
    if (!spec.is_object())
        return Fail("spec must be a mapping with engine, inputTopic, outputTopic and config");
    auto engine = text_member(spec, "engine", "spec");
    auto input = text_member(spec, "inputTopic", "spec");
    auto output = text_member(spec, "outputTopic", "spec");
    // All three members are read before any error is reported; the first failure, in engine,
    // input, output order, is returned.
    for (const auto* t : {&engine, &input, &output})
        if (!*t) return Fail(t->error());
    // An empty or absent engine becomes rule-based; the engine name itself is not checked here.
    in.engine_type = engine->empty() ? "rule-based" : *engine;
    in.input_topic = *input;
    in.output_topic = *output;
    if (spec.contains("config") && !spec["config"].is_null()) {
        if (!spec["config"].is_object()) return Fail("spec.config must be a mapping");
        in.config = spec["config"];
    }
    return {};
}

} // namespace

std::expected<store::AgentInput, std::string> read_agent_yaml(std::string_view text) {
    // Whitespace-only input is refused before the YAML parser sees it.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return Fail("The YAML document is empty");
    auto doc = yaml::from_yaml(text);
    if (!doc) return Fail(doc.error());
    if (!doc->is_object())
        return Fail("The YAML document must be a mapping with orvexVersion, kind, metadata and "
                    "spec");
    if (!doc->contains("orvexVersion")) return Fail("orvexVersion is missing");
    // The comparison is between JSON values, so the text "1" does not pass as version 1.
    if ((*doc)["orvexVersion"] != json(1))
        return Fail("Unsupported orvexVersion: " + (*doc)["orvexVersion"].dump());
    // A missing kind reads as null, which fails the same comparison as a wrong kind.
    if (doc->value("kind", json()) != json("agent")) return Fail("kind must be \"agent\"");
    store::AgentInput in;
    if (auto ok = read_metadata(*doc, in); !ok) return Fail(ok.error());
    if (auto ok = read_spec(*doc, in); !ok) return Fail(ok.error());
    return in;
}

} // namespace orvex::agents
