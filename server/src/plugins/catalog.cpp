/*
 * Holds a fixed catalog of plugins and of packs that group them, parsed from embedded JSON text
 * and offered through lookups by id, plus a check for the shape of ids. Each catalog is parsed
 * once, on its first use, into a function-local static that is then shared read-only. Building the
 * packs looks up each plugin in the plugin catalog, so the first call to catalog_packs also parses
 * the plugins. Lookups scan the list and return a copy of the entry, or nothing when the id is
 * absent.
 */
#include "plugins/catalog.h"

namespace orvex::plugins {
namespace {

using nlohmann::json;

// Each plugin lists its tools and configFields. A field has a key, label, type and required flag,
// and may have a placeholder and a validation pattern with the message shown when the pattern
// fails. Its role is "source", "sink" or "both". The signup and documentation links are empty
// texts when there are none. The text is parsed on first use, and a syntax error here would make
// json::parse throw at that point.
constexpr const char* kPlugins = R"json([
 {"pluginId": "github.issues", "displayName": "GitHub Issues", "provider": "github",
  "description": "Read, open and comment on GitHub issues.", "category": "Developer Tools",
  "industry": "DevOps", "role": "both", "tags": ["devops"],
  "tools": [{"name": "list_issues", "description": "List the open issues of a repository"},
            {"name": "create_issue", "description": "Open an issue with a title and body"},
            {"name": "comment_issue", "description": "Add a comment to an issue"}],
  "configFields": [{"key": "token", "label": "Personal access token", "type": "password", "required": true,
                    "placeholder": "ghp_...", "pattern": "^gh[pousr]_[A-Za-z0-9]{20,}$",
                    "errorMessage": "A GitHub token starts with ghp_, gho_, ghu_, ghs_ or ghr_"}],
  "setupGuide": "Create a fine-grained personal access token with read and write access to issues.",
  "signupUrl": "https://github.com/settings/tokens",
  "credentialDocsUrl": "https://docs.github.com/en/authentication"},
 {"pluginId": "slack.messaging", "displayName": "Slack", "provider": "slack",
  "description": "Post messages to Slack channels.", "category": "Communication",
  "industry": "Productivity", "role": "sink", "tags": [],
  "tools": [{"name": "post_message", "description": "Post a message to a channel"},
            {"name": "list_channels", "description": "List the channels the bot can see"}],
  "configFields": [{"key": "botToken", "label": "Bot token", "type": "password", "required": true,
                    "placeholder": "xoxb-...", "pattern": "^xoxb-[A-Za-z0-9-]+$",
                    "errorMessage": "A Slack bot token starts with xoxb-"},
                   {"key": "defaultChannel", "label": "Default channel", "type": "text", "required": false,
                    "placeholder": "#alerts"}],
  "setupGuide": "Create a Slack app, add the chat:write scope and install it to your workspace.",
  "signupUrl": "https://api.slack.com/apps", "credentialDocsUrl": "https://api.slack.com/authentication"},
 {"pluginId": "http.fetch", "displayName": "HTTP Fetch", "provider": "http",
  "description": "Fetch JSON or text from an HTTP service.", "category": "Data & Integration",
  "industry": "General", "role": "source", "tags": ["no-auth", "self-hosted"],
  "tools": [{"name": "fetch_url", "description": "GET a path below the service address"}],
  "configFields": [{"key": "serverUrl", "label": "Service address", "type": "text", "required": true,
                    "placeholder": "http://127.0.0.1:8080", "pattern": "^https?://.+",
                    "errorMessage": "The address starts with http:// or https://"}],
  "setupGuide": "Point the plugin at the HTTP service it should read from.",
  "signupUrl": "", "credentialDocsUrl": ""},
 {"pluginId": "postgres.query", "displayName": "Postgres", "provider": "postgres",
  "description": "Run read-only SQL queries against a Postgres database.", "category": "Data & Integration",
  "industry": "General", "role": "source", "tags": ["self-hosted"],
  "tools": [{"name": "run_query", "description": "Run a read-only query"},
            {"name": "list_tables", "description": "List the tables of a schema"}],
  "configFields": [{"key": "serverUrl", "label": "Database address", "type": "text", "required": true,
                    "placeholder": "postgres://127.0.0.1:5432/app", "pattern": "^postgres(ql)?://.+",
                    "errorMessage": "The address starts with postgres://"},
                   {"key": "username", "label": "User name", "type": "text", "required": true, "placeholder": "reader"},
                   {"key": "password", "label": "Password", "type": "password", "required": true}],
  "setupGuide": "Create a read-only database role for the plugin.",
  "signupUrl": "", "credentialDocsUrl": "https://www.postgresql.org/docs/current/user-manag.html"},
 {"pluginId": "notion.pages", "displayName": "Notion", "provider": "notion",
  "description": "Search and create Notion pages.", "category": "Productivity",
  "industry": "Productivity", "role": "both", "tags": [],
  "tools": [{"name": "search_pages", "description": "Search pages by title"},
            {"name": "create_page", "description": "Create a page under a parent page"}],
  "configFields": [{"key": "integrationToken", "label": "Integration token", "type": "password", "required": true,
                    "placeholder": "secret_..."}],
  "setupGuide": "Create an internal integration and share the pages it may use with it.",
  "signupUrl": "https://www.notion.so/my-integrations", "credentialDocsUrl": "https://developers.notion.com/docs"},
 {"pluginId": "stripe.billing", "displayName": "Stripe", "provider": "stripe",
  "description": "Look up charges and issue refunds.", "category": "Commerce",
  "industry": "E-commerce", "role": "both", "tags": [],
  "tools": [{"name": "list_charges", "description": "List recent charges"},
            {"name": "create_refund", "description": "Refund a charge"}],
  "configFields": [{"key": "apiKey", "label": "Secret key", "type": "password", "required": true,
                    "placeholder": "sk_test_...", "pattern": "^sk_(test|live)_[A-Za-z0-9]+$",
                    "errorMessage": "A Stripe secret key starts with sk_test_ or sk_live_"}],
  "setupGuide": "Create a restricted key with read access to charges and write access to refunds.",
  "signupUrl": "https://dashboard.stripe.com/apikeys", "credentialDocsUrl": "https://docs.stripe.com/keys"},
 {"pluginId": "filesystem.local", "displayName": "Local files", "provider": "filesystem",
  "description": "Read files from the server's data directory.", "category": "Content & Extraction",
  "industry": "General", "role": "source", "tags": ["no-auth", "free-tier"],
  "tools": [{"name": "read_file", "description": "Read a text file"},
            {"name": "list_dir", "description": "List a folder"}],
  "configFields": [], "setupGuide": "Nothing to set up.", "signupUrl": "", "credentialDocsUrl": ""},
 {"pluginId": "mcp.custom-server", "displayName": "Custom MCP server", "provider": "mcp",
  "description": "Any MCP tool server reachable over HTTP.", "category": "Developer Tools",
  "industry": "DevOps", "role": "both", "tags": ["self-hosted"],
  "tools": [{"name": "list_tools", "description": "List the server's tools"},
            {"name": "call_tool", "description": "Call one tool with arguments"}],
  "configFields": [{"key": "serverUrl", "label": "Server address", "type": "text", "required": true,
                    "placeholder": "http://127.0.0.1:3000/mcp", "pattern": "^https?://.+",
                    "errorMessage": "The address starts with http:// or https://"},
                   {"key": "apiKey", "label": "API key", "type": "password", "required": false}],
  "setupGuide": "Start your MCP server and enter its address.", "signupUrl": "", "credentialDocsUrl": ""}
])json";

// Here a pack plugin's role is a short text describing its use, not the source, sink or both of
// the plugin catalog. Each entry names a plugin by pluginId and says whether the pack requires it.
// The display name and documentation link are filled in by build_packs.
constexpr const char* kPacks = R"json([
 {"id": "devops-essentials", "name": "DevOps Essentials",
  "description": "Issues, chat alerts and HTTP checks for engineering teams.",
  "industries": ["DevOps"], "tags": ["ci", "alerts", "devops"],
  "plugins": [{"pluginId": "github.issues", "role": "Track incidents as issues", "required": true},
              {"pluginId": "slack.messaging", "role": "Send alerts", "required": false},
              {"pluginId": "http.fetch", "role": "Probe services", "required": false}]},
 {"id": "sales-crm", "name": "Sales CRM",
  "description": "Billing look-ups, notes and team chat for sales desks.",
  "industries": ["Sales", "E-commerce"], "tags": ["crm", "billing"],
  "plugins": [{"pluginId": "stripe.billing", "role": "Billing history", "required": true},
              {"pluginId": "notion.pages", "role": "Account notes", "required": false},
              {"pluginId": "slack.messaging", "role": "Deal alerts", "required": false}]},
 {"id": "data-integration", "name": "Data Integration",
  "description": "Pull rows, files and HTTP data into pipelines.",
  "industries": ["General"], "tags": ["etl", "sql"],
  "plugins": [{"pluginId": "postgres.query", "role": "Database rows", "required": true},
              {"pluginId": "http.fetch", "role": "HTTP data", "required": false},
              {"pluginId": "filesystem.local", "role": "Files", "required": false}]}
])json";

// Pack plugins carry the display name and documentation link of their catalog plugin.
json build_packs() {
    // The parse runs only once, from the static in catalog_packs.
    auto packs = json::parse(kPacks);
    for (auto& pack : packs) {
        for (auto& p : pack["plugins"]) {
            // A separate lookup is made for each entry. An id missing from the catalog keeps its
            // pluginId as the display name and gets an empty documentation link, so a pack never
            // fails to build.
            auto plugin = find_plugin(p["pluginId"].get<std::string>());
            p["displayName"] = plugin ? (*plugin)["displayName"] : p["pluginId"];
            p["credentialDocsUrl"] = plugin ? (*plugin)["credentialDocsUrl"] : json("");
        }
    }
    return packs;
}

} // namespace

const json& catalog_plugins() {
    // Parsed on the first call only; later calls return the same object, which callers share
    // read-only.
    static const json plugins = json::parse(kPlugins);
    return plugins;
}

std::optional<json> find_plugin(const std::string& plugin_id) {
    for (const auto& p : catalog_plugins()) {
        // The JSON text is compared with the argument; the first match is returned as a copy, so
        // changing the copy does not touch the catalog.
        if (p["pluginId"] == plugin_id) return p;
    }
    return std::nullopt;
}

const json& catalog_packs() {
    // Built after the plugin catalog is available, because build_packs calls find_plugin, which
    // parses the plugins on its own first use.
    static const json packs = build_packs();
    return packs;
}

std::optional<json> find_pack(const std::string& pack_id) {
    for (const auto& p : catalog_packs()) {
        // Packs are matched on their "id" field, while plugins are matched on "pluginId".
        if (p["id"] == pack_id) return p;
    }
    return std::nullopt;
}

bool valid_id(const std::string& id) {
    // An id must be 1 to 100 characters, must not start with '.' or '-', and may only use ASCII
    // letters, digits, '.', '_' and '-'. For example, "a.b_c-1" passes, while ".x", "-x", "a b"
    // and an empty id fail.
    if (id.empty() || id.size() > 100 || id.front() == '.' || id.front() == '-') return false;
    return id.find_first_not_of(
               "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-") ==
           std::string::npos;
}

} // namespace orvex::plugins
