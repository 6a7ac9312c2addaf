/*
 * Turns a model's tool calls into actions the user must confirm, and carries them out once the
 * user answers. propose checks the tool name and parses its JSON arguments, and read_args builds
 * the confirmation question and risk level. Actions::hold stores the action as a row in
 * chat_actions. Actions::answer later claims that row inside a transaction, and run then makes the
 * change through the agents or pipelines repository. The status column makes an action single-use:
 * only a row still marked pending moves on, so a second answer gets 409. tool_definitions
 * describes the same three tools to the provider.
 */
#include "chat/tools.h"

#include "util/ids.h"

namespace orvex::chat {
namespace {

using nlohmann::json;

// Wraps a tool in the provider's function form; properties and required become the JSON Schema of
// a single object parameter.
json function_tool(const char* name, const char* description, json properties, json required) {
    return {{"type", "function"},
            {"function",
             {{"name", name},
              {"description", description},
              {"parameters",
               {{"type", "object"}, {"properties", properties}, {"required", required}}}}}};
}

// A missing key and a non-string value both read as an empty string, so callers test for emptiness
// instead of checking the type.
std::string text_arg(const json& args, const char* key) {
    return args.contains(key) && args[key].is_string() ? args[key].get<std::string>()
                                                       : std::string{};
}

// The agents of a create_pipeline call as {name, engine}; empty names are dropped.
json pipeline_agents(const json& args) {
    // A missing or non-array agents field gives an empty list rather than an error.
    auto out = json::array();
    if (!args.contains("agents") || !args["agents"].is_array()) return out;
    for (const auto& a : args["agents"]) {
        const auto name = a.is_object() ? text_arg(a, "name") : std::string{};
        if (name.empty()) continue;
        auto engine = text_arg(a, "engine");
        // An absent or empty engine becomes rule-based; for example
        // [{"name":"a"},{"engine":"llm"},"x"] gives only {name "a", engine "rule-based"}.
        out.push_back({{"name", name}, {"engine", engine.empty() ? "rule-based" : engine}});
    }
    return out;
}

// Every tool needs a non-empty name. Any tool other than create_agent and delete_agent is handled
// as create_pipeline here, which holds only because propose rejects all other names first.
std::expected<ProposedAction, std::string> read_args(const std::string& tool, const json& args) {
    const auto name = text_arg(args, "name");
    if (name.empty()) return std::unexpected("The " + tool + " call has no name");
    if (tool == "create_agent")
        return ProposedAction{tool, args, "Create the agent \"" + name + "\"?", "low"};
    if (tool == "delete_agent")
        return ProposedAction{tool, args,
                              "Delete the agent \"" + name + "\"? This cannot be undone.", "high"};
    // The stored args get the cleaned agent list, so what later runs matches the agents named in
    // the question.
    const auto agents = pipeline_agents(args);
    std::string list;
    // Joins the names with commas; with agents a and b the question reads: Create the pipeline "p"
    // with a, b?
    for (const auto& a : agents)
        list += (list.empty() ? "" : ", ") + a["name"].get<std::string>();
    auto normalised = args;
    normalised["agents"] = agents;
    return ProposedAction{tool, normalised,
                          "Create the pipeline \"" + name + "\"" +
                              (list.empty() ? "" : " with " + list) + "?",
                          "high"};
}

// The toolCalls entry reported after an action ran; its status follows whether run succeeded.
json tool_calls_of(const std::string& tool, bool ok) {
    return json::array({{{"toolName", tool}, {"status", ok ? "executed" : "failed"}}});
}

} // namespace

// The engineType enum and the required lists only guide the model; this file checks the arguments
// only for non-empty names.
json tool_definitions() {
    const json name_prop = {{"type", "string"}, {"description", "The agent's name"}};
    return json::array(
        {function_tool(
             "create_agent", "Create an agent (stopped until started)",
             {{"name", name_prop},
              {"engineType", {{"type", "string"}, {"enum", {"rule-based", "llm", "streaming"}}}},
              {"description", {{"type", "string"}}}},
             {"name"}),
         function_tool("delete_agent", "Delete an agent by name", {{"name", name_prop}}, {"name"}),
         function_tool("create_pipeline", "Create a pipeline of new agents, in order",
                       {{"name", {{"type", "string"}}},
                        {"description", {{"type", "string"}}},
                        {"agents",
                         {{"type", "array"},
                          {"items",
                           {{"type", "object"},
                            {"properties",
                             {{"name", {{"type", "string"}}}, {"engine", {{"type", "string"}}}}},
                            {"required", {"name"}}}}}}},
                       {"name", "agents"})});
}

std::expected<ProposedAction, std::string> propose(const std::string& tool,
                                                   const std::string& arguments) {
    // Unknown tool names are rejected before the arguments are parsed, so read_args only ever sees
    // one of the three tools.
    if (tool != "create_agent" && tool != "delete_agent" && tool != "create_pipeline")
        return std::unexpected("The model asked for an unknown tool \"" + tool + "\"");
    // Empty arguments count as an empty object, which then fails in read_args because there is no
    // name. Parsing without exceptions turns malformed text into a discarded value, which is not
    // an object and so is reported here.
    auto args = json::parse(arguments.empty() ? "{}" : arguments, nullptr, false);
    if (!args.is_object())
        return std::unexpected("The model's arguments for " + tool + " are not a JSON object");
    return read_args(tool, args);
}

std::expected<std::string, std::string> Actions::hold(const ProposedAction& a,
                                                      const std::string& session_id,
                                                      const std::string& user,
                                                      const std::string& org) {
    // The row records the user and org, so answer can limit the lookup to this user and run the
    // tool in the same org; args are stored as JSON text.
    const auto id = new_uuid();
    auto done = d_.db.exec("INSERT INTO chat_actions (id, session_id, user_id, org_id, tool, args, "
                           "created_ms) VALUES (?, ?, ?, ?, ?, ?, ?)",
                           {id, session_id, user, org, a.tool, a.args.dump(), d_.now()});
    if (!done) return std::unexpected(done.error());
    return id;
}

ActionOutcome Actions::answer(const std::string& action_id, const std::string& user,
                              bool confirmed) {
    struct Taken {
        std::string status, tool, org;
        json args;
    };
    // Reading the row and moving its status off pending happen in one transaction, so two answers
    // cannot both find it pending and run the tool twice.
    auto taken = d_.db.transaction([&]() -> std::expected<Taken, std::string> {
        auto rows = d_.db.query("SELECT * FROM chat_actions WHERE id = ? AND user_id = ?",
                                {action_id, user});
        if (!rows) return std::unexpected(rows.error());
        // A row that belongs to another user reads as missing, so one user cannot answer another
        // user's action.
        if (rows->empty()) return Taken{"missing", "", "", {}};
        const auto& r = rows->front();
        // Any status other than pending, expired included, means the action was already settled.
        if (r.str("status") != "pending") return Taken{"answered", r.str("tool"), "", {}};
        std::string status = !confirmed ? "cancelled" : "approved";
        // Expiry is checked after the user's choice and overrides it, so even a late denial is
        // stored and reported as expired. With the 300000 ms lifetime, an action created at 1000
        // is still open at 301000 and expired at 301001.
        if (d_.now() - r.i64("created_ms") > kActionLifetimeMs) status = "expired";
        auto n = d_.db.exec("UPDATE chat_actions SET status = ? WHERE id = ?", {status, action_id});
        if (!n) return std::unexpected(n.error());
        // Args that no longer parse become a discarded value, from which run reads no name.
        return Taken{status, r.str("tool"), r.str("org_id"),
                     json::parse(r.str("args"), nullptr, false)};
    });
    // Only a database error gets here, and the tool has not run.
    if (!taken) return {500, {{"status", "failed"}, {"error", taken.error()}}};
    if (taken->status == "missing") return {404, {{"error", "No such action"}}};
    if (taken->status == "answered") return {409, {{"error", "This action was already answered"}}};
    if (taken->status == "expired")
        return {200, {{"status", "expired"}, {"content", "The request expired; ask again."}}};
    if (taken->status == "cancelled")
        return {200, {{"status", "cancelled"}, {"content", "Cancelled; nothing was changed."}}};
    // The tool runs outside the transaction, after the row is already stored as approved, so a
    // failed run cannot be tried again through answer.
    auto ran = run(taken->tool, taken->args, taken->org, user);
    json result{{"status", ran ? "executed" : "failed"},
                {"toolCalls", tool_calls_of(taken->tool, ran.has_value())}};
    // On failure both error and content are set, and the content carries a sentence the chat can
    // show.
    result[ran ? "content" : "error"] = ran ? *ran : ran.error();
    if (!ran) result["content"] = "The action failed: " + ran.error();
    return {200, result};
}

std::expected<std::string, std::string> Actions::run(const std::string& tool, const json& args,
                                                     const std::string& org,
                                                     const std::string& user) {
    // Tools other than create_pipeline and create_agent fall through to the deletion path below.
    const auto name = text_arg(args, "name");
    if (tool == "create_pipeline") return create_pipeline(args, org, user);
    if (tool == "create_agent") {
        store::AgentInput in;
        in.name = name;
        in.description = text_arg(args, "description");
        // An empty engineType leaves engine_type as AgentInput sets it.
        if (auto engine = text_arg(args, "engineType"); !engine.empty()) in.engine_type = engine;
        // New agents start with an empty rule list.
        in.config = {{"rules", json::array()}};
        auto created = d_.agents.create(in, org);
        if (!created) return std::unexpected(created.error());
        (void)d_.activity.add((*created)["id"], name, "Agent created from chat", "agent_created");
        // agents_changed is called only after a successful change; the result of the activity
        // entry is ignored.
        d_.agents_changed();
        return "Created the agent \"" + name + "\".";
    }
    auto list = d_.agents.list();
    if (!list) return std::unexpected(list.error());
    for (const auto& agent : *list) {
        // System agents are never deleted from chat. Only the first non-system agent with the name
        // is removed, even when more agents share that name.
        if (agent.value("name", "") != name || agent.value("system", false)) continue;
        auto removed = d_.agents.remove(agent["id"]);
        if (!removed) return std::unexpected(removed.error());
        (void)d_.activity.add(agent["id"], name, "Agent deleted from chat", "agent_deleted");
        d_.agents_changed();
        return "Deleted the agent \"" + name + "\".";
    }
    // Also reached when the only agents with that name are system agents.
    return std::unexpected("The agent \"" + name + "\" does not exist.");
}

std::expected<std::string, std::string>
Actions::create_pipeline(const json& args, const std::string& org, const std::string& user) {
    const auto name = text_arg(args, "name");
    const auto agents = pipeline_agents(args);
    auto nodes = json::array();
    auto edges = json::array();
    std::string lines;
    // The agents become a left-to-right chain. With three agents, nodes agent-1, agent-2 and
    // agent-3 sit at x 120, 380 and 640; edge e-1 links agent-1 to agent-2 and e-2 links agent-2
    // to agent-3.
    for (std::size_t i = 0; i < agents.size(); ++i) {
        const auto id = "agent-" + std::to_string(i + 1);
        nodes.push_back(
            {{"id", id},
             {"type", "agent"},
             {"position", {{"x", 120 + 260 * static_cast<int>(i)}, {"y", 120}}},
             {"data", {{"label", agents[i]["name"]}, {"engine", agents[i]["engine"]}}}});
        if (i > 0)
            edges.push_back({{"id", "e-" + std::to_string(i)},
                             {"source", "agent-" + std::to_string(i)},
                             {"target", id}});
        // Each agent also adds a markdown bullet to the reply.
        lines += "- **" + agents[i]["name"].get<std::string>() + "** (" +
                 agents[i]["engine"].get<std::string>() + ")\n";
    }
    store::PipelineInput in;
    in.name = name;
    in.description = text_arg(args, "description");
    in.nodes = nodes;
    in.edges = edges;
    auto created = d_.pipelines.create(in, org, user);
    if (!created) return std::unexpected(created.error());
    const auto id = created->value("id", "");
    // The reply starts with an HTML comment that carries the new pipeline id, which rendered
    // markdown does not show. With no agents, the sentence simply ends with a period.
    return "<!-- pipeline:" + id + " -->\n**" + name + "** is ready" +
           (lines.empty() ? std::string(".") : " with these agents:\n" + lines);
}

} // namespace orvex::chat
