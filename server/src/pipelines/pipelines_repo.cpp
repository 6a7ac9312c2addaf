/*
 * Keeps pipelines in a pipelines table, with every saved graph in pipeline_versions, and answers
 * them as console JSON through to_json with node secrets masked. Every read goes through row(),
 * which first settles a deploying or stopping state that has lasted settle_ms_ and then rereads,
 * so get, list, versions, deploy and stop all see the settled state. create and update seal node
 * secrets with seal_ before writing the graph, and save a version in the same transaction. deploy
 * copies a saved version's graph back onto the pipeline and records its graph problem as
 * pending_failure, which settle later turns into the failed state.
 */
#include "pipelines/pipelines_repo.h"

#include "pipelines/graph_check.h"
#include "util/ids.h"
#include "util/time.h"

namespace orvex::store {
namespace {

using nlohmann::json;

// Parses with exceptions off, so text that is not JSON yields the fallback. A well-formed value of
// another type is returned as it is.
json parse_or(const std::string& text, json fallback) {
    auto doc = json::parse(text, nullptr, false);
    return doc.is_discarded() ? fallback : doc;
}

// Wraps a storage error as kind failed, which callers tell apart from the not_found and conflict
// refusals.
std::unexpected<Fault> failed(std::string cause) {
    return std::unexpected(Fault{Fault::Kind::failed, std::move(cause)});
}

json nullable(const Row& r, const std::string& col) {
    return r.is_null(col) ? json() : json(r.str(col));
}

// The graph column holds {"nodes", "edges"} as one text. Nodes pass through mask_node_secrets on
// every answer, so a sealed credential never leaves the repo. deployedVersion is null until the
// first deploy.
json to_json(const Row& r) {
    auto graph = parse_or(r.str("graph"), json::object());
    return {{"id", r.str("id")},
            {"name", r.str("name")},
            {"description", r.str("description")},
            {"lifecycleState", r.str("lifecycle_state")},
            {"lastFailureReason", nullable(r, "last_failure_reason")},
            {"createdAt", r.str("created_at")},
            {"lastStateChangedAt", r.str("last_state_changed_at")},
            {"agentIds", parse_or(r.str("agent_ids"), json::array())},
            {"topics", parse_or(r.str("topics"), json::array())},
            {"nodes", pipelines::mask_node_secrets(graph.value("nodes", json::array()))},
            {"edges", graph.value("edges", json::array())},
            {"deployedVersion",
             r.is_null("deployed_version") ? json() : json(r.i64("deployed_version"))}};
}

std::string graph_text(const json& nodes, const json& edges) {
    return json{{"nodes", nodes}, {"edges", edges}}.dump();
}

// A stored graph's text with its secrets masked.
json masked_graph(const std::string& text) {
    // A stored graph that does not parse to an object, or has no nodes, is returned as parsed
    // without masking.
    auto graph = parse_or(text, json::object());
    if (graph.is_object() && graph.contains("nodes"))
        graph["nodes"] = pipelines::mask_node_secrets(graph["nodes"]);
    return graph;
}

} // namespace

PipelinesRepo::PipelinesRepo(Db& db, Clock clock, std::int64_t settle_ms, pipelines::Sealer seal)
    : db_(db), clock_(std::move(clock)), settle_ms_(settle_ms), seal_(std::move(seal)) {}

// Only "running" clears last_failure_reason. Any other state keeps the existing reason unless a
// new one is given, through COALESCE. For example, stopped with no failure leaves an earlier
// reason on show, and failed with "x" replaces it. pending_failure is cleared on every state
// change.
Result<void> PipelinesRepo::set_state(const std::string& id, const std::string& state,
                                      std::optional<std::string> failure) {
    const auto now = clock_();
    Value reason = failure ? Value(*failure) : Value(nullptr);
    // A deploy that settles as running ends the last failure; a stop keeps it on show.
    const std::int64_t clear = state == "running" ? 1 : 0;
    auto n = db_.exec("UPDATE pipelines SET lifecycle_state = ?, state_changed_ms = ?, "
                      "last_state_changed_at = ?, "
                      "last_failure_reason = CASE WHEN ? = 1 THEN NULL ELSE COALESCE(?, "
                      "last_failure_reason) END, "
                      "pending_failure = NULL WHERE id = ?",
                      {state, now, iso_from_ms(now), clear, reason, id});
    if (!n) return std::unexpected(n.error());
    return {};
}

// A transitional state moves on once it has lasted `settle_ms_`.
Result<void> PipelinesRepo::settle(const Row& r) {
    const auto state = r.str("lifecycle_state");
    if (state != "deploying" && state != "stopping") return {};
    // For example, with settle_ms_ 1500 and a state changed at 10000: a read at 11000 sees 1000 <
    // 1500 and leaves it, while a read at 11500 settles it.
    if (clock_() - r.i64("state_changed_ms") < settle_ms_) return {};
    if (state == "stopping") return set_state(r.str("id"), "stopped", std::nullopt);
    // pending_failure is the graph problem deploy found; the deploy settles as failed with that
    // reason instead of running.
    if (!r.is_null("pending_failure"))
        return set_state(r.str("id"), "failed", r.str("pending_failure"));
    return set_state(r.str("id"), "running", std::nullopt);
}

// The row is read twice because settle may have changed it; the second read returns the settled
// state. If the row is gone by then, the result is empty.
Result<std::optional<Row>> PipelinesRepo::row(const std::string& id) {
    auto rows = db_.query("SELECT * FROM pipelines WHERE id = ?", {id});
    if (!rows) return std::unexpected(rows.error());
    if (rows->empty()) return std::optional<Row>{};
    if (auto s = settle(rows->front()); !s) return std::unexpected(s.error());
    rows = db_.query("SELECT * FROM pipelines WHERE id = ?", {id});
    if (!rows) return std::unexpected(rows.error());
    if (rows->empty()) return std::optional<Row>{};
    return std::optional<Row>{rows->front()};
}

Result<json> PipelinesRepo::list() {
    // rowid orders pipelines created in the same instant. Each id is then read through row(), so
    // listing also settles transitional states. A pipeline deleted between the two queries is
    // skipped.
    auto rows = db_.query("SELECT id FROM pipelines ORDER BY created_at, rowid");
    if (!rows) return std::unexpected(rows.error());
    auto out = json::array();
    for (const auto& idrow : *rows) {
        auto r = row(idrow.str("id"));
        if (!r) return std::unexpected(r.error());
        if (*r) out.push_back(to_json(**r));
    }
    return out;
}

Result<std::optional<json>> PipelinesRepo::get(const std::string& id) {
    auto r = row(id);
    if (!r) return std::unexpected(r.error());
    if (!*r) return std::optional<json>{};
    return std::optional<json>{to_json(**r)};
}

// The next version is one past the highest, so the first is 1. This method opens no transaction of
// its own; create and update call it inside theirs, so the pipeline row and its version are
// written together.
Result<std::int64_t> PipelinesRepo::save_version(const std::string& id, const std::string& graph,
                                                 const std::string& note,
                                                 const std::string& author) {
    auto rows = db_.query(
        "SELECT COALESCE(MAX(version), 0) + 1 AS v FROM pipeline_versions WHERE pipeline_id = ?",
        {id});
    if (!rows) return std::unexpected(rows.error());
    const auto v = rows->front().i64("v");
    auto n = db_.exec(
        "INSERT INTO pipeline_versions (pipeline_id, version, note, author, graph, created_at) "
        "VALUES (?, ?, ?, ?, ?, ?)",
        {id, v, note, author, graph, iso_from_ms(clock_())});
    if (!n) return std::unexpected(n.error());
    return v;
}

Result<json> PipelinesRepo::create(const PipelineInput& in, const std::string& org_id,
                                   const std::string& author) {
    const auto id = new_uuid();
    const auto now = clock_();
    // A new pipeline has no stored nodes, so masks among its nodes can only stand for secrets
    // sealed in the user's draft.
    const auto nodes = pipelines::seal_node_secrets(
        in.nodes.value_or(json::array()),
        pipelines::overlay_draft_secrets(json::array(), in.draft_nodes), seal_);
    const auto graph = graph_text(nodes, in.edges.value_or(json::array()));
    auto done = db_.transaction([&]() -> Result<std::int64_t> {
        auto n = db_.exec(
            "INSERT INTO pipelines (id, org_id, name, description, graph, agent_ids, topics, "
            "state_changed_ms, last_state_changed_at, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?)",
            {id, org_id, in.name.value_or(""), in.description.value_or(""), graph,
             in.agent_ids.value_or(json::array()).dump(), in.topics.value_or(json::array()).dump(),
             now, iso_from_ms(now), iso_from_ms(now)});
        if (!n) return std::unexpected(n.error());
        // An empty note is recorded as "Created".
        return save_version(id, graph, in.note.empty() ? "Created" : in.note, author);
    });
    if (!done) return std::unexpected(done.error());
    // The answer is read back through get so that it carries masked nodes and the stored defaults;
    // if the row is gone, the answer is an empty object.
    auto created = get(id);
    if (!created) return std::unexpected(created.error());
    return created->value_or(json::object());
}

Result<std::optional<json>> PipelinesRepo::update(const std::string& id, const PipelineInput& in,
                                                  const std::string& author) {
    // get settles the state first; an error or a missing pipeline is returned unchanged.
    auto current = get(id);
    if (!current || !*current) return current;
    const auto& cur = **current;
    // The stored nodes as stored (sealed), not as answered (masked).
    auto stored = row(id);
    if (!stored) return std::unexpected(stored.error());
    if (!*stored) return std::optional<json>{};
    const auto stored_nodes =
        parse_or((*stored)->str("graph"), json::object()).value("nodes", json::array());
    // Without new nodes, the stored sealed nodes are kept as they are and are not sealed again.
    const auto nodes =
        in.nodes
            ? pipelines::seal_node_secrets(
                  *in.nodes, pipelines::overlay_draft_secrets(stored_nodes, in.draft_nodes), seal_)
            : stored_nodes;
    // Edges missing from the request fall back to the current ones, so an update sending only
    // nodes keeps its edges.
    const auto graph = graph_text(nodes, in.edges.value_or(cur["edges"]));
    auto done = db_.transaction([&]() -> Result<std::int64_t> {
        auto n = db_.exec("UPDATE pipelines SET name = ?, description = ?, graph = ?, agent_ids = "
                          "?, topics = ? WHERE id = ?",
                          {in.name.value_or(cur["name"].get<std::string>()),
                           in.description.value_or(cur["description"].get<std::string>()), graph,
                           in.agent_ids.value_or(cur["agentIds"]).dump(),
                           in.topics.value_or(cur["topics"]).dump(), id});
        if (!n) return std::unexpected(n.error());
        // A graph sent with the update is a deploy from the canvas: it is always recorded, so
        // that the history shows every deploy even when the drawing did not change.
        if (in.nodes || in.edges) return save_version(id, graph, in.note, author);
        // 0 marks that no version was saved; the transaction's value is not otherwise read.
        return std::int64_t{0};
    });
    if (!done) return std::unexpected(done.error());
    return get(id);
}

// Reads the column directly, without settling. A missing row, text that does not parse or a
// non-object value all give {}.
Result<json> PipelinesRepo::agent_bindings(const std::string& id) {
    auto rows = db_.query("SELECT agent_bindings FROM pipelines WHERE id = ?", {id});
    if (!rows) return std::unexpected(rows.error());
    if (rows->empty()) return json::object();
    auto bindings = parse_or(rows->front().str("agent_bindings"), json::object());
    return bindings.is_object() ? bindings : json::object();
}

// The id is not checked; an unknown id updates no rows and still succeeds.
Result<void> PipelinesRepo::set_agent_bindings(const std::string& id, const json& bindings) {
    auto n =
        db_.exec("UPDATE pipelines SET agent_bindings = ? WHERE id = ?", {bindings.dump(), id});
    if (!n) return std::unexpected(n.error());
    return {};
}

Result<bool> PipelinesRepo::exists(const std::string& id) {
    auto rows = db_.query("SELECT id FROM pipelines WHERE id = ?", {id});
    if (!rows) return std::unexpected(rows.error());
    return !rows->empty();
}

// true only when a row was deleted; an unknown id gives false rather than an error.
Result<bool> PipelinesRepo::remove(const std::string& id) {
    auto n = db_.exec("DELETE FROM pipelines WHERE id = ?", {id});
    if (!n) return std::unexpected(n.error());
    return *n > 0;
}

// A version is marked deployed only while the pipeline is running or deploying. After a stop or a
// failure, deployedVersion answers null and no version is marked. For example, running with
// deployed_version 3 marks only version 3, newest first in the list.
Result<std::optional<json>> PipelinesRepo::versions(const std::string& id) {
    auto r = row(id);
    if (!r) return std::unexpected(r.error());
    if (!*r) return std::optional<json>{};
    auto rows = db_.query(
        "SELECT version, note, author, created_at FROM pipeline_versions WHERE pipeline_id = ? "
        "ORDER BY version DESC",
        {id});
    if (!rows) return std::unexpected(rows.error());
    const bool live =
        (**r).str("lifecycle_state") == "running" || (**r).str("lifecycle_state") == "deploying";
    const json deployed =
        (**r).is_null("deployed_version") || !live ? json() : json((**r).i64("deployed_version"));
    auto list = json::array();
    for (const auto& v : *rows) {
        list.push_back({{"version", v.i64("version")},
                        {"note", v.str("note")},
                        {"author", v.str("author")},
                        {"createdAt", v.str("created_at")},
                        {"deployed", deployed.is_number() &&
                                         deployed.get<std::int64_t>() == v.i64("version")}});
    }
    return std::optional<json>{json{{"versions", list}, {"deployedVersion", deployed}}};
}

// Does not go through row(), so it settles nothing, and an unknown pipeline or version both give
// an empty answer. The graph is masked before it is answered.
Result<std::optional<json>> PipelinesRepo::version(const std::string& id, std::int64_t version) {
    auto rows = db_.query("SELECT * FROM pipeline_versions WHERE pipeline_id = ? AND version = ?",
                          {id, version});
    if (!rows) return std::unexpected(rows.error());
    if (rows->empty()) return std::optional<json>{};
    const auto& v = rows->front();
    return std::optional<json>{json{{"version", v.i64("version")},
                                    {"note", v.str("note")},
                                    {"author", v.str("author")},
                                    {"createdAt", v.str("created_at")},
                                    {"graph", masked_graph(v.str("graph"))}}};
}

// The conflict check uses the state as row() settled it. The chosen version's graph is copied into
// pipelines.graph, so the pipeline's current graph becomes that version's. A graph problem does
// not refuse the deploy: it is stored as pending_failure and shows as failed once settle runs.
Outcome<json> PipelinesRepo::deploy(const std::string& id, std::optional<std::int64_t> version) {
    auto r = row(id);
    if (!r) return failed(r.error());
    if (!*r) return std::unexpected(Fault{Fault::Kind::not_found, "Pipeline not found"});
    const auto state = (**r).str("lifecycle_state");
    if (state == "deploying" || state == "stopping") {
        return std::unexpected(
            Fault{Fault::Kind::conflict, "The pipeline is " + state + "; wait until it settles"});
    }
    auto rows =
        version ? db_.query("SELECT version, graph FROM pipeline_versions WHERE pipeline_id = ? "
                            "AND version = ?",
                            {id, *version})
                : db_.query("SELECT version, graph FROM pipeline_versions WHERE pipeline_id = ? "
                            "ORDER BY version DESC LIMIT 1",
                            {id});
    if (!rows) return failed(rows.error());
    if (rows->empty()) return std::unexpected(Fault{Fault::Kind::not_found, "Version not found"});
    const auto graph = rows->front().str("graph");
    const auto problem = pipelines::graph_problem(parse_or(graph, json::object()));
    const auto now = clock_();
    auto n = db_.exec(
        "UPDATE pipelines SET lifecycle_state = 'deploying', graph = ?, deployed_version = ?, "
        "pending_failure = ?, state_changed_ms = ?, last_state_changed_at = ? WHERE id = ?",
        {graph, rows->front().i64("version"), problem ? Value(problem->reason) : Value(nullptr),
         now, iso_from_ms(now), id});
    if (!n) return failed(n.error());
    auto after = get(id);
    if (!after) return failed(after.error());
    return after->value_or(json::object());
}

// Only running or failed pipelines can stop. A stopped, deploying or stopping one is a conflict.
// The pipeline enters stopping, and a read after settle_ms_ turns it into stopped.
Outcome<json> PipelinesRepo::stop(const std::string& id) {
    auto r = row(id);
    if (!r) return failed(r.error());
    if (!*r) return std::unexpected(Fault{Fault::Kind::not_found, "Pipeline not found"});
    const auto state = (**r).str("lifecycle_state");
    if (state != "running" && state != "failed") {
        return std::unexpected(
            Fault{Fault::Kind::conflict,
                  "Only a running or failed pipeline can be stopped; it is " + state});
    }
    if (auto s = set_state(id, "stopping", std::nullopt); !s) return failed(s.error());
    auto after = get(id);
    if (!after) return failed(after.error());
    return after->value_or(json::object());
}

} // namespace orvex::store
