#include "util/json_body.h"

namespace orvex {
namespace {

struct TooDeep {};

// Counts open arrays and objects as the parser meets them and throws out of the parser (its
// callback cannot stop it) once too deep, before the value is built: walking a deep value (copy,
// dump, the handlers) recurses once per level.
struct DepthGuard {
    int depth = 0;
    bool operator()(int /*level*/, nlohmann::json::parse_event_t event, nlohmann::json& /*value*/) {
        using E = nlohmann::json::parse_event_t;
        if (event == E::object_start || event == E::array_start) {
            if (++depth > kMaxJsonDepth) throw TooDeep{};
        } else if (event == E::object_end || event == E::array_end) {
            --depth;
        }
        return true;
    }
};

} // namespace

std::expected<nlohmann::json, std::string> parse_json_limited(std::string_view text) {
    nlohmann::json parsed;
    try {
        parsed = nlohmann::json::parse(text, DepthGuard{}, false);
    } catch (const TooDeep&) {
        return std::unexpected("JSON nests deeper than " + std::to_string(kMaxJsonDepth) +
                               " levels");
    }
    if (parsed.is_discarded()) return std::unexpected("Request body is not valid JSON");
    return parsed;
}

std::expected<nlohmann::json, std::string> parse_json_object(std::string_view body) {
    if (body.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        return nlohmann::json::object();
    }
    auto parsed = parse_json_limited(body);
    if (!parsed) return std::unexpected(std::move(parsed.error()));
    if (!parsed->is_object()) {
        return std::unexpected("Request body must be a JSON object");
    }
    return std::move(*parsed);
}

std::string str_member(const nlohmann::json& obj, std::string_view key, std::string fallback) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_string()) {
        return fallback;
    }
    return it->get<std::string>();
}

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

} // namespace orvex
