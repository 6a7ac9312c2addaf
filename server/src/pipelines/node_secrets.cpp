#include "pipelines/node_secrets.h"

#include <set>

#include "connectors/catalog.h"

namespace orvex::pipelines {
namespace {

using nlohmann::json;

const std::set<std::string, std::less<>>& secret_keys() {
    static const auto keys = [] {
        std::set<std::string, std::less<>> out{"authSecret"};
        for (const char* side : {"sources", "sinks"}) {
            for (const auto& entry : connectors::catalog().value(side, json::array())) {
                for (const auto& field : entry.value("configFields", json::array())) {
                    if (field.value("type", "") == "password") out.insert(field.value("key", ""));
                }
            }
        }
        out.erase("");
        return out;
    }();
    return keys;
}

bool is_kept(const json& value) {
    return value.is_null() || (value.is_string() && (value == kSecretMask ||
                                                     value.get_ref<const std::string&>().empty()));
}

// The stored config of the node with this id, or an empty object.
json stored_config(const json& stored, const json& id) {
    if (!stored.is_array() || id.is_null()) return json::object();
    for (const auto& n : stored) {
        if (n.is_object() && n.value("id", json()) == id && n.contains("config") &&
            n["config"].is_object()) {
            return n["config"];
        }
    }
    return json::object();
}

} // namespace

bool is_secret_key(std::string_view key) {
    return secret_keys().contains(key);
}

json seal_node_secrets(json nodes, const json& stored, const Sealer& seal) {
    if (!nodes.is_array()) return nodes;
    for (auto& node : nodes) {
        if (!node.is_object() || !node.contains("config") || !node["config"].is_object()) continue;
        auto& config = node["config"];
        const auto before = stored_config(stored, node.value("id", json()));
        for (const auto& key : secret_keys()) {
            if (!config.contains(key)) continue;
            auto& value = config[key];
            if (is_kept(value)) {
                if (before.contains(key)) {
                    value = before[key];
                } else {
                    config.erase(key);
                }
            } else if (seal) {
                value = std::string(kSealedPrefix) +
                        seal(value.is_string() ? value.get<std::string>() : value.dump());
            } else {
                config.erase(key); // never stored in clear
            }
        }
    }
    return nodes;
}

json mask_node_secrets(json nodes) {
    if (!nodes.is_array()) return nodes;
    for (auto& node : nodes) {
        if (!node.is_object() || !node.contains("config") || !node["config"].is_object()) continue;
        for (auto& [key, value] : node["config"].items()) {
            if (is_secret_key(key) && !is_kept(value)) value = kSecretMask;
        }
    }
    return nodes;
}

} // namespace orvex::pipelines
