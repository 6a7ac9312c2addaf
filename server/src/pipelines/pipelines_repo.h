#pragma once
// Pipelines, their lifecycle and their saved versions, read and written as the console's JSON.
// Deploy and stop pass through a transitional state (deploying, stopping) that settles on the
// first read after `settle_ms`: the local engine has nothing to wait for, but the console shows
// the transition the way it would for a real deployment.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "pipelines/node_secrets.h"
#include "store/db.h"
#include "util/fault.h"

namespace orvex::store {

// Members absent from a request stay unchanged on update.
struct PipelineInput {
    std::optional<std::string> name;
    std::optional<std::string> description;
    std::optional<nlohmann::json> nodes;
    std::optional<nlohmann::json> edges;
    std::optional<nlohmann::json> agent_ids;
    std::optional<nlohmann::json> topics;
    std::string note; // the version note when the graph changes
    // The user's canvas draft of this pipeline as stored: a mask among `nodes` stands for its
    // sealed secret first (the canvas read the draft masked), then for the pipeline's.
    nlohmann::json draft_nodes = nlohmann::json::array();
};

class PipelinesRepo {
public:
    using Clock = std::function<std::int64_t()>;
    // `seal` seals the nodes' credentials before they are stored (see pipelines/node_secrets.h);
    // every answer shows them masked. Without one, new credentials are not stored at all.
    PipelinesRepo(Db& db, Clock clock, std::int64_t settle_ms, pipelines::Sealer seal = {});

    Result<nlohmann::json> list(); // oldest first
    Result<std::optional<nlohmann::json>> get(const std::string& id);
    Result<nlohmann::json> create(const PipelineInput& in, const std::string& org_id,
                                  const std::string& author);
    Result<std::optional<nlohmann::json>> update(const std::string& id, const PipelineInput& in,
                                                 const std::string& author);
    Result<bool> remove(const std::string& id);

    Result<std::optional<nlohmann::json>> versions(const std::string& id);
    Result<std::optional<nlohmann::json>> version(const std::string& id, std::int64_t version);

    // Which agent each agent box of the drawing stands for: {"<node id>": {"agentId", "created"}}
    // (see pipeline_agents.h); {} for an unknown pipeline.
    Result<nlohmann::json> agent_bindings(const std::string& id);
    Result<void> set_agent_bindings(const std::string& id, const nlohmann::json& bindings);

    // Whether a pipeline has this id; unlike get(), it never settles a transitional state.
    Result<bool> exists(const std::string& id);

    // Deploys a saved version (the latest when none is given). Refused with not_found (no such
    // pipeline or version) or conflict (between states); a storage failure is `failed`.
    Outcome<nlohmann::json> deploy(const std::string& id, std::optional<std::int64_t> version);
    Outcome<nlohmann::json> stop(const std::string& id);

private:
    Result<void> settle(const Row& row);
    Result<std::optional<Row>> row(const std::string& id);
    Result<void> set_state(const std::string& id, const std::string& state,
                           std::optional<std::string> failure);
    Result<std::int64_t> save_version(const std::string& id, const std::string& graph,
                                      const std::string& note, const std::string& author);

    Db& db_;
    Clock clock_;
    std::int64_t settle_ms_;
    pipelines::Sealer seal_;
};

} // namespace orvex::store
