/*
 * Seals, masks and carries over secret values in pipeline node configs. The secret keys are
 * authSecret plus every configFields key typed "password" in the connector catalog, gathered once.
 * Writers pass in the nodes as stored before, so a mask or empty value sent back resolves, by node
 * id, to the stored sealed value. Readers replace each stored secret with the mask. A value counts
 * as sealed only by its kSealedPrefix.
 */
#include "pipelines/node_secrets.h"

#include <set>

#include "connectors/catalog.h"

namespace orvex::pipelines {
namespace {

using nlohmann::json;

const std::set<std::string, std::less<>>& secret_keys() {
    // The set is built on first use. It is a function-local static, so later catalog changes are
    // not seen.
    static const auto keys = [] {
        std::set<std::string, std::less<>> out{"authSecret"};
        for (const char* side : {"sources", "sinks"}) {
            for (const auto& entry : connectors::catalog().value(side, json::array())) {
                for (const auto& field : entry.value("configFields", json::array())) {
                    if (field.value("type", "") == "password") out.insert(field.value("key", ""));
                }
            }
        }
        // Removes the empty key added for fields that have no "key".
        out.erase("");
        return out;
    }();
    return keys;
}

// Null, the mask or an empty text all mean "keep what is stored".
bool is_kept(const json& value) {
    return value.is_null() || (value.is_string() && (value == kSecretMask ||
                                                     value.get_ref<const std::string&>().empty()));
}

// The stored config of the node with this id, or an empty object.
json stored_config(const json& stored, const json& id) {
    // A null id never matches, so a node without an id cannot inherit stored secrets. With
    // duplicate ids, the first match wins.
    if (!stored.is_array() || id.is_null()) return json::object();
    for (const auto& n : stored) {
        if (n.is_object() && n.value("id", json()) == id && n.contains("config") &&
            n["config"].is_object()) {
            return n["config"];
        }
    }
    return json::object();
}

// The config of the node with this id in `nodes` (an array), added when there is none.
json& config_for(json& nodes, const json& id) {
    for (auto& n : nodes) {
        if (n.is_object() && n.value("id", json()) == id) {
            if (!n.contains("config") || !n["config"].is_object()) n["config"] = json::object();
            return n["config"];
        }
    }
    // A node added here carries only its id and an empty config.
    nodes.push_back({{"id", id}, {"config", json::object()}});
    return nodes.back()["config"];
}

bool is_sealed(const json& value) {
    return value.is_string() && value.get_ref<const std::string&>().starts_with(kSealedPrefix);
}

// Calls f(id, config) for each node that has an id and a config object.
template <typename F> void each_config(const json& nodes, F&& f) {
    if (!nodes.is_array()) return;
    for (const auto& n : nodes) {
        if (!n.is_object() || n.value("id", json()).is_null()) continue;
        if (n.contains("config") && n["config"].is_object()) f(n["id"], n["config"]);
    }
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
        // Only secret keys are visited; every other config key is left untouched.
        for (const auto& key : secret_keys()) {
            if (!config.contains(key)) continue;
            auto& value = config[key];
            // With stored {"password":"sealed:X"}, an incoming "********" becomes "sealed:X". An
            // incoming "" with nothing stored removes the key.
            if (is_kept(value)) {
                if (before.contains(key)) {
                    value = before[key];
                } else {
                    config.erase(key);
                }
            } else if (seal) {
                // Non-text values are serialised with dump() before sealing, so the number 123 is
                // sealed as the text "123".
                value = std::string(kSealedPrefix) +
                        seal(value.is_string() ? value.get<std::string>() : value.dump());
            } else {
                config.erase(key); // never stored in clear
            }
        }
    }
    return nodes;
}

json seal_draft_secrets(json nodes, const json& stored, const Sealer& seal) {
    // A copy of the stored draft nodes, with marks added for the seal call below.
    json behind = stored.is_array() ? stored : json::array();
    each_config(nodes, [&](const json& id, const json& config) {
        const auto before = stored_config(stored, id);
        for (const auto& [key, value] : config.items()) {
            // Planting the mask behind a new mask makes seal_node_secrets copy the mask back
            // instead of dropping the key. For example, a draft node n1 with password "********"
            // and no earlier draft value stays "********".
            if (is_secret_key(key) && value == kSecretMask && !before.contains(key))
                config_for(behind, id)[key] = kSecretMask; // kept as the mask
        }
    });
    return seal_node_secrets(std::move(nodes), behind, seal);
}

json overlay_draft_secrets(json stored, const json& draft) {
    if (!stored.is_array()) stored = json::array();
    each_config(draft, [&](const json& id, const json& config) {
        for (const auto& [key, value] : config.items()) {
            // Only sealed draft values are laid over the pipeline's nodes; a mask in the draft
            // leaves the stored value as it is.
            if (is_secret_key(key) && is_sealed(value)) config_for(stored, id)[key] = value;
        }
    });
    return stored;
}

bool seal_clear_secrets(json& nodes, const Sealer& seal) {
    bool changed = false;
    if (!nodes.is_array()) return false;
    for (auto& node : nodes) {
        if (!node.is_object() || !node.contains("config") || !node["config"].is_object()) continue;
        auto& config = node["config"];
        for (const auto& key : secret_keys()) {
            // Kept and already sealed values are skipped. Dropping a value when there is no sealer
            // still counts as a change.
            if (!config.contains(key) || is_kept(config[key]) || is_sealed(config[key])) continue;
            changed = true;
            if (!seal) {
                config.erase(key);
                continue;
            }
            const auto& value = config[key];
            config[key] = std::string(kSealedPrefix) +
                          seal(value.is_string() ? value.get<std::string>() : value.dump());
        }
    }
    return changed;
}

json mask_node_secrets(json nodes) {
    if (!nodes.is_array()) return nodes;
    for (auto& node : nodes) {
        if (!node.is_object() || !node.contains("config") || !node["config"].is_object()) continue;
        for (auto& [key, value] : node["config"].items()) {
            // Null and empty values stay as they are, so the client can tell that nothing is
            // stored.
            if (is_secret_key(key) && !is_kept(value)) value = kSecretMask;
        }
    }
    return nodes;
}

} // namespace orvex::pipelines
