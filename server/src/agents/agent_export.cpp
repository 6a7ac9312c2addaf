/*
 * Turns a stored agent record into the version-1 agent YAML document and names the downloaded
 * file. Missing record fields fall back to empty text, the rule-based engine or an empty config,
 * so a sparse record still exports.
 */
#include "agents/agent_export.h"

#include "pipelines/pipeline_yaml.h"

namespace orvex::agents {

using nlohmann::json;

std::string export_agent_yaml(const json& agent) {
    const json doc = {
        {"orvexVersion", 1},
        {"kind", "agent"},
        {"metadata",
         {{"name", agent.value("name", "")}, {"description", agent.value("description", "")}}},
        {"spec",
         {{"engine", agent.value("engineType", "rule-based")},
          {"inputTopic", agent.value("inputTopic", "")},
          {"outputTopic", agent.value("outputTopic", "")},
          {"config", agent.value("config", json::object())}}}};
    return yaml::to_yaml(doc);
}

std::string export_file_name(const json& agent) {
    std::string slug;
    bool gap = false;
    for (const char raw : agent.value("name", "")) {
        // Only ASCII capitals are lowered; every other byte that is not a letter or digit, UTF-8
        // included, counts as a gap.
        const char c = raw >= 'A' && raw <= 'Z' ? static_cast<char>(raw - 'A' + 'a') : raw;
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            // A run of other characters becomes one hyphen, and leading or trailing runs add none:
            // "My  Agent!" gives "my-agent".
            if (gap && !slug.empty()) slug += '-';
            slug += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    if (slug.empty()) slug = "agent";
    // substr keeps the whole id when it is shorter than eight characters.
    return slug + "-" + agent.value("id", "").substr(0, 8) + ".orvex-agent.yaml";
}

} // namespace orvex::agents
