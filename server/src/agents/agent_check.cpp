#include "agents/agent_check.h"

#include <array>
#include <string_view>

namespace orvex::agents {
namespace {

using nlohmann::json;

std::expected<void, std::string> check_action(const json& a, std::size_t rule) {
    const auto where = "Rule " + std::to_string(rule + 1);
    if (!a.is_object()) return std::unexpected(where + ": every action must be an object");
    const auto type = a.value("type", std::string{"emit"});
    if (type == "set_state") {
        if (!a.contains("key") || !a["key"].is_string() || a["key"].get<std::string>().empty())
            return std::unexpected(where + ": a set_state action needs a key");
        return {};
    }
    if (type != "emit") return std::unexpected(where + ": unknown action type '" + type + "'");
    if (a.contains("data") && !a["data"].is_object())
        return std::unexpected(where + ": an emit action's data must be an object");
    return {};
}

std::expected<void, std::string> check_rule(const json& r, std::size_t i) {
    const auto where = "Rule " + std::to_string(i + 1);
    if (!r.is_object()) return std::unexpected(where + " must be an object");
    if (r.contains("condition") && !r["condition"].is_string())
        return std::unexpected(where + ": condition must be text");
    if (r.contains("priority") && !r["priority"].is_number())
        return std::unexpected(where + ": priority must be a number");
    if (!r.contains("actions")) return {};
    if (!r["actions"].is_array()) return std::unexpected(where + ": actions must be a list");
    for (const auto& a : r["actions"])
        if (auto ok = check_action(a, i); !ok) return ok;
    return {};
}

std::expected<void, std::string> check_rules(const json& config) {
    if (!config.contains("rules")) return {};
    const auto& rules = config["rules"];
    if (!rules.is_array()) return std::unexpected("rules must be a list");
    for (std::size_t i = 0; i < rules.size(); ++i)
        if (auto ok = check_rule(rules[i], i); !ok) return ok;
    return {};
}

std::expected<void, std::string> check_operators(const json& config) {
    for (const char* key : {"operators", "patterns"}) {
        if (!config.contains(key)) continue;
        if (!config[key].is_array()) return std::unexpected(std::string(key) + " must be a list");
        for (const auto& op : config[key])
            if (!op.is_object())
                return std::unexpected(std::string("every entry of ") + key + " must be an object");
    }
    if (config.contains("parallelism") &&
        (!config["parallelism"].is_number_integer() || config["parallelism"].get<long>() < 1))
        return std::unexpected("parallelism must be a whole number of at least 1");
    return {};
}

} // namespace

bool known_engine(const std::string& engine) {
    static constexpr std::array<std::string_view, 5> engines{"rule-based", "llm", "mcp",
                                                             "streaming", "stream"};
    for (auto e : engines)
        if (e == engine) return true;
    return false;
}

std::expected<void, std::string> check_agent(const store::AgentInput& in) {
    if (!known_engine(in.engine_type))
        return std::unexpected("Unknown engine '" + in.engine_type +
                               "': use rule-based, llm, mcp or streaming");
    if (auto ok = check_rules(in.config); !ok) return ok;
    return check_operators(in.config);
}

} // namespace orvex::agents
