/*
 * Serves the settings API over a fixed set of sections, merging stored values onto built-in
 * defaults. Reads go through read_section, which masks secret fields and adds a "<name>Set" flag
 * for each secret. Writes go through write_section, which keeps only fields the defaults know,
 * leaves a masked secret unchanged and seals new secrets through keys.seal before storing. The PUT
 * and LLM routes then answer with freshly read sections, so the client gets back what a GET would
 * show.
 */
#include "settings/settings_routes.h"

#include <map>
#include <set>

#include "http/answers.h"
#include "util/json_body.h"

namespace orvex {
namespace {

using http::Access;
using http::Request;
using http::Response;
using nlohmann::json;

struct Settings {
    store::SettingsRepo& repo;
    store::UsersRepo& users;
    const auth::Keys& keys;
};

// A client that sends this mask back for a secret keeps the stored value, so a settings form can
// resend what GET returned.
constexpr const char* kMask = "********";

const json& defaults() {
    static const json d = {
        {"general",
         {{"organizationName", "Orvex"},
          {"language", "en"},
          {"advancedConfiguration", false},
          {"currencyPreference", "USD"},
          {"currencyOptions", {"USD", "EUR", "GBP", "JPY", "CNY", "CHF", "CAD", "AUD"}}}},
        {"notifications",
         {{"smtpHost", ""},
          {"smtpPort", 587},
          {"smtpUser", ""},
          {"smtpPassword", ""},
          {"telegramToken", ""},
          {"telegramChatId", ""},
          {"webhookUrl", ""}}},
        {"llm", {{"provider", ""}, {"model", ""}, {"apiKey", ""}}},
        {"search",
         {{"ollamaBaseUrl", "http://localhost:11434"},
          {"ollamaEmbeddingModel", "nomic-embed-text"},
          {"ollamaEmbeddingDimensions", 768},
          {"activeBackend", "keyword"},
          {"semantic", false}}},
    };
    return d;
}

// Only these fields are masked on read and sealed on write; every other known field is stored and
// returned as sent.
const std::map<std::string, std::set<std::string>>& secret_fields() {
    static const std::map<std::string, std::set<std::string>> s{
        {"notifications", {"smtpPassword", "telegramToken"}}, {"llm", {"apiKey"}}};
    return s;
}

bool is_secret(const std::string& section, const std::string& key) {
    auto it = secret_fields().find(section);
    return it != secret_fields().end() && it->second.contains(key);
}

// Stored values over defaults, secrets masked, with a "<name>Set" flag per secret.
json read_section(const Settings& cfg, const std::string& section) {
    // Only keys present in the defaults are returned, and stored keys outside them are ignored. A
    // storage error reads as nothing stored, which gives plain defaults.
    json out = defaults().at(section);
    auto stored = cfg.repo.get(section).value_or(json::object());
    for (auto& [key, value] : out.items()) {
        if (!stored.contains(key)) continue;
        if (is_secret(section, key)) {
            // A secret counts as set only when its stored value is non-empty text; the stored
            // value itself is never returned.
            const bool set = stored[key].is_string() && !stored[key].get<std::string>().empty();
            value = set ? kMask : "";
            out[key + "Set"] = set;
        } else {
            value = stored[key];
        }
    }
    // Secrets that were never stored still get a false flag, so every secret of the section always
    // has one.
    for (const auto& key : secret_fields().contains(section) ? secret_fields().at(section)
                                                             : std::set<std::string>{}) {
        if (!out.contains(key + "Set")) out[key + "Set"] = false;
    }
    return out;
}

// Merges the known fields of `patch` into the stored section.
std::expected<void, std::string> write_section(const Settings& cfg, const std::string& section,
                                               const json& patch) {
    if (!patch.is_object()) return std::unexpected("'" + section + "' must be an object");
    auto stored = cfg.repo.get(section);
    if (!stored) return std::unexpected(stored.error());
    for (const auto& [key, value] : patch.items()) {
        // Unknown keys and the fixed currencyOptions list are skipped without error.
        if (!defaults().at(section).contains(key) || key == "currencyOptions") continue;
        // Non-secret fields are stored as sent, of any JSON type, with no check against the
        // default's type.
        if (!is_secret(section, key)) {
            (*stored)[key] = value;
            continue;
        }
        if (!value.is_string()) return std::unexpected("'" + key + "' must be text");
        const auto text = value.get<std::string>();
        // Empty text clears a secret; any other text is stored in the form keys.seal returns.
        if (text == kMask) continue;
        (*stored)[key] = text.empty() ? "" : cfg.keys.seal(text);
    }
    return cfg.repo.put(section, *stored);
}

json users_list(const Settings& cfg) {
    auto out = json::array();
    // A failure to list users yields an empty list; only id, username and roles are exposed.
    for (const auto& u : cfg.users.list().value_or(std::vector<store::UserRecord>{})) {
        out.push_back({{"id", u.id}, {"username", u.username}, {"roles", u.roles}});
    }
    return out;
}

Response get_settings(const Settings& cfg, const Request& req) {
    json doc = json::object();
    for (const auto& section : {"general", "notifications", "llm", "search"}) {
        doc[section] = read_section(cfg, section);
    }
    // Non-admins get an empty users array; req.user is used without a check, relying on the
    // route's User access.
    doc["users"] = req.user->is_admin() ? users_list(cfg) : json::array();
    return Response::json(200, doc);
}

Response put_settings(const Settings& cfg, const Request& req) {
    auto body = http::read_json_object(req);
    if (!body) return body.error();
    bool any = false;
    // Sections are written one at a time, so an error in a later section answers 400 after earlier
    // sections are already saved.
    for (const auto& section : {"general", "notifications", "llm", "search"}) {
        if (!body->contains(section)) continue;
        if (auto w = write_section(cfg, section, (*body)[section]); !w) {
            return Response::error(400, w.error());
        }
        any = true;
    }
    // A body with none of the four sections is refused, even when it has other keys.
    if (!any)
        return Response::error(400, "Nothing to save: send general, notifications, llm or search");
    return get_settings(cfg, req);
}

Response post_llm(const Settings& cfg, const Request& req) {
    auto body = http::read_json_object(req);
    if (!body) return body.error();
    static const std::set<std::string> providers{"anthropic", "openai", "ollama", "gemini",
                                                 "mistral"};
    const auto provider = str_member(*body, "provider");
    // Provider names are matched exactly, in lower case.
    if (!providers.contains(provider)) return Response::error(400, "Unknown provider");
    // apiKey is always in the patch, so it follows the secret rules: the mask keeps the stored key
    // and empty text clears it. The model changes only when the body sends one.
    json patch{{"provider", provider}, {"apiKey", str_member(*body, "apiKey")}};
    if (body->contains("model")) patch["model"] = str_member(*body, "model");
    if (auto w = write_section(cfg, "llm", patch); !w) return Response::error(400, w.error());
    return Response::json(200, {{"ok", true}, {"llm", read_section(cfg, "llm")}});
}

} // namespace

void add_settings_routes(http::Router& r, store::SettingsRepo& settings, store::UsersRepo& users,
                         const auth::Keys& keys) {
    const Settings cfg{settings, users, keys};
    r.add("GET", "/api/orvex/settings", Access::User,
          [cfg](Request& q) { return get_settings(cfg, q); });
    r.add("PUT", "/api/orvex/settings", Access::Admin,
          [cfg](Request& q) { return put_settings(cfg, q); });
    r.add("POST", "/api/orvex/settings/llm", Access::Admin,
          [cfg](Request& q) { return post_llm(cfg, q); });
}

} // namespace orvex
