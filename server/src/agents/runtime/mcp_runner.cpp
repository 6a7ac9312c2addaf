// MCP agents: each event calls the agent's first tool with JSON-RPC tools/call over HTTP POST to
// the tool server (config.mcpServerUrl, else the installed plugin that provides the tool); the
// tool result's content is published with the event's key.
#include "agents/runtime/engines.h"
#include "auth/keys.h"
#include "llm/provider_client.h"
#include "plugins/plugins_repo.h"

namespace orvex::agents {
namespace {

using nlohmann::json;

// The target of every call one MCP agent makes: a server URL, the tool name sent in tools/call,
// and an optional key.
struct ToolServer {
    std::string url;
    std::string tool;
    std::string api_key; // a plugin's stored key, opened in memory only; sent as a bearer token
};

// Trims spaces, tabs, CR and LF at both ends. A missing or non-string member gives an empty
// result.
std::string trimmed_text(const json& config, const char* key) {
    if (!config.contains(key) || !config[key].is_string()) return {};
    auto s = config[key].get<std::string>();
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// The installed plugin that provides `ref` (its tool name, or plugin id, a dot and tool name).
std::expected<ToolServer, Failure> plugin_server(store::Db& db, const auth::Keys& keys,
                                                 const std::string& ref) {
    // Scans installed plugins and their tools in list order, and the first match settles the
    // result. When two plugins provide the same tool name, the first one listed is used.
    store::PluginsRepo plugins(db);
    auto installed = plugins.list();
    if (!installed) return std::unexpected("Could not read the installed MCP plugins");
    for (const auto& p : *installed) {
        for (const auto& t : p.record.value("tools", json::array())) {
            const auto name = t.is_object() ? t.value("name", "") : "";
            // A ref matches either the bare tool name or the plugin id, a dot and the name. For
            // example, tool "forecast" of plugin "weather" matches "forecast" or
            // "weather.forecast". Tools without a name are skipped.
            if (name.empty() || (ref != name && ref != p.plugin_id + "." + name)) continue;
            const auto url = trimmed_text(p.config, "serverUrl");
            // A matching plugin without serverUrl fails the start at once, without trying later
            // plugins.
            if (url.empty())
                return std::unexpected("MCP plugin " + p.plugin_id + " has no server address");
            ToolServer server{url, name, {}};
            // A stored key that cannot be opened refuses the agent rather than calling without the
            // key.
            if (const auto sealed = trimmed_text(p.config, "apiKey"); !sealed.empty()) {
                auto key = keys.open(sealed);
                if (!key)
                    return std::unexpected("The API key of MCP plugin " + p.plugin_id +
                                           " could not be opened");
                server.api_key = std::move(*key);
            }
            return server;
        }
    }
    return std::unexpected("No installed MCP plugin provides the tool " + ref);
}

std::expected<ToolServer, Failure> tool_server(store::Db& db, const auth::Keys& keys,
                                               const json& config) {
    std::string first;
    const auto tools = config.value("mcpTools", json::array());
    // Only the first mcpTools entry is used, and only when it is a string. A non-array mcpTools
    // counts as no tool.
    if (tools.is_array() && !tools.empty() && tools[0].is_string()) first = tools[0];
    const auto url = trimmed_text(config, "mcpServerUrl");
    // The tool check comes first, so a server URL alone is refused.
    if (first.empty()) return std::unexpected("An MCP agent needs a tool to call (mcpTools)");
    // An explicit mcpServerUrl skips the plugin lookup and carries no API key.
    if (!url.empty()) return ToolServer{url, first, {}};
    return plugin_server(db, keys, first);
}

// The text items of a tool result, one per line; any other content as its JSON.
std::string content_text(const json& content) {
    std::string out;
    // An empty content array gives an empty string.
    for (const auto& item : content) {
        // One non-text item makes the whole array come back as its JSON dump, replacing any text
        // already joined. For example, [{"type":"text","text":"a"},{"type":"image"}] gives the
        // dump of both items.
        if (!item.is_object() || item.value("type", "") != "text" || !item["text"].is_string())
            return content.dump();
        if (!out.empty()) out += "\n";
        out += item["text"].get<std::string>();
    }
    return out;
}

std::expected<std::string, Failure> tool_answer(const ToolServer& server,
                                                const llm::HttpAnswer& a) {
    // Any status outside 200–299 is refused before the body is read.
    if (a.status < 200 || a.status >= 300)
        return std::unexpected("MCP server " + server.url + " answered HTTP " +
                               std::to_string(a.status));
    // Parsing does not throw. Invalid JSON gives a discarded value, which fails the object test
    // below.
    auto doc = json::parse(a.body, nullptr, false);
    if (!doc.is_object()) return std::unexpected("MCP server " + server.url + " answered no JSON");
    // A JSON-RPC error is reported by its message when present, else as the error's JSON.
    if (doc.contains("error")) {
        const auto& e = doc["error"];
        const auto why = e.is_object() ? e.value("message", e.dump()) : e.dump();
        return std::unexpected("MCP tool " + server.tool + " failed: " + why);
    }
    // A missing result reads as null, so it fails the object test.
    const auto result = doc.value("result", json());
    if (!result.is_object() || !result.contains("content") || !result["content"].is_array())
        return std::unexpected("MCP server " + server.url + " answered without a tool result");
    // A result flagged isError fails the call with its content text as the reason.
    if (result.value("isError", false))
        return std::unexpected("MCP tool " + server.tool +
                               " reported an error: " + content_text(result["content"]));
    return content_text(result["content"]);
}

class McpRunner : public CallingRunner {
public:
    McpRunner(RunnerContext& ctx, AgentTopics topics, ToolServer server)
        : CallingRunner(ctx, std::move(topics)), server_(std::move(server)) {}

protected:
    std::expected<std::string, Failure> call(const store::TopicEvent& ev) const override {
        auto value = store::event_value(ev);
        // An object value becomes the arguments as it is; any other value is wrapped, so 42
        // becomes {"value":42}.
        json args = value.is_object() ? value : json{{"value", value}};
        json body = {{"jsonrpc", "2.0"},
                     {"id", ev.seq},
                     {"method", "tools/call"},
                     {"params", {{"name", server_.tool}, {"arguments", args}}}};
        // Allows 30 seconds per call and 3 seconds to connect, carrying the plugin key when one
        // was opened.
        llm::Endpoint ep{server_.url, server_.api_key, std::chrono::seconds(30),
                         std::chrono::seconds(3)};
        auto answer = llm::request(ep, "POST", "", body.dump());
        // Only a missing answer is reported here. An answer with any HTTP status goes on to
        // tool_answer.
        if (!answer) return std::unexpected("MCP server " + server_.url + ": " + answer.error());
        return tool_answer(server_, *answer);
    }

private:
    ToolServer server_;
};

} // namespace

Built make_mcp_runner(RunnerContext& ctx, const AgentTopics& topics, const json& config,
                      const auth::Keys& keys) {
    // The loop check runs before the plugin lookup or any network access.
    if (auto loop = reads_own_output(topics); !loop.empty()) return std::unexpected(loop);
    auto server = tool_server(ctx.db, keys, config);
    if (!server) return std::unexpected(server.error());
    // The probe sends no API key and uses a 2-second connect limit and a 3-second total, so an
    // address nobody answers on fails the start itself.
    llm::Endpoint quick{server->url, {}, std::chrono::seconds(3), std::chrono::seconds(2)};
    if (auto reached = llm::probe(quick); !reached)
        return std::unexpected("MCP server " + server->url +
                               " is not reachable: " + reached.error());
    return std::make_shared<McpRunner>(ctx, topics, std::move(*server));
}

} // namespace orvex::agents
