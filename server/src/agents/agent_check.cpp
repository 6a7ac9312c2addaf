/*
 * Decides whether an agent input may be stored: the engine name must be one of a fixed set, rule
 * settings go through the rule engine's check, and streaming settings (operator chain, patterns,
 * parallelism) are checked for shape. Each check returns the first problem as a user-facing
 * message and stops, so later keys are not examined once one fails.
 */
#include "agents/agent_check.h"

#include <array>
#include <string_view>

#include "agents/engine/operator_check.h"
#include "agents/engine/rule_check.h"

namespace orvex::agents {
namespace {

using nlohmann::json;

// The rule engine and the operator chain check say what is wrong; patterns and parallelism are
// read by the streaming runner as they are.
std::expected<void, std::string> check_streaming(const json& config) {
    // The operator chain is checked whenever the key is present, whatever the engine type.
    if (config.contains("operators"))
        if (auto ok = check_operator_chain(config["operators"]); !ok) return ok;
    if (config.contains("patterns")) {
        if (!config["patterns"].is_array()) return std::unexpected("patterns must be a list");
        for (const auto& p : config["patterns"])
            if (!p.is_object()) return std::unexpected("every entry of patterns must be an object");
    }
    // Only an integer of at least 1 passes: 2 is accepted, while 0, -3 or 1.5 are refused.
    if (config.contains("parallelism") &&
        (!config["parallelism"].is_number_integer() || config["parallelism"].get<long>() < 1))
        return std::unexpected("parallelism must be a whole number of at least 1");
    return {};
}

} // namespace

// An exact, case-sensitive match; "stream" is accepted alongside "streaming".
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
    // Rule settings are checked only when the config names rules or stopOnFirstMatch, so an agent
    // of any engine carrying those keys is checked too.
    if (in.config.contains("rules") || in.config.contains("stopOnFirstMatch"))
        if (auto ok = check_rule_config(in.config); !ok) return ok;
    return check_streaming(in.config);
}

} // namespace orvex::agents
