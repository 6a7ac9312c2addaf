#include "util/json_body.h"

namespace orvex {

std::expected<nlohmann::json, std::string> parse_json_object(std::string_view body) {
    if (body.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        return nlohmann::json::object();
    }
    auto parsed = nlohmann::json::parse(body, nullptr, false);
    if (parsed.is_discarded()) {
        return std::unexpected("Request body is not valid JSON");
    }
    if (!parsed.is_object()) {
        return std::unexpected("Request body must be a JSON object");
    }
    return parsed;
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

}  // namespace orvex
