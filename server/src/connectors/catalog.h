#pragma once
// The connector kinds this server offers for pipeline sources and sinks, with the settings each
// one takes. Compiled in: the console's picker and configuration forms read it as it stands.
#include <nlohmann/json.hpp>

namespace orvex::connectors {

// {"sources": [...], "sinks": [...]}; each entry subType, displayName, beta, configFields
// [{key, label, type, placeholder, options [{value, label}], required, helpText, default}].
// Field types: text, password, number, select, toggle, textarea. Every secret is "password".
const nlohmann::json& catalog();

} // namespace orvex::connectors
