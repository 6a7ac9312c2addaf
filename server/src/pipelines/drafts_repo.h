#pragma once
// The canvas's server-side draft: one document per user and key (a pipeline id or "__new__").
// Node credentials are sealed at rest and masked in what get() answers, as for pipelines
// (pipelines/node_secrets.h); a mask saved back keeps the draft's sealed value.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "pipelines/node_secrets.h"
#include "store/db.h"

namespace orvex::store {

class DraftsRepo {
public:
    // Without `seal`, new credentials are not stored at all.
    explicit DraftsRepo(Db& db, pipelines::Sealer seal = {}) : db_(db), seal_(std::move(seal)) {}
    // The draft as answered: its credentials masked.
    Result<std::optional<nlohmann::json>> get(const std::string& user_id, const std::string& key);
    Result<void> put(const std::string& user_id, const std::string& key, const nlohmann::json& doc);
    Result<void> remove(const std::string& user_id, const std::string& key);
    // Seals the credentials of drafts saved in clear (before drafts sealed them); the count.
    Result<int> seal_stored_secrets();
    // The draft's nodes as stored (credentials sealed); [] when there is no draft.
    Result<nlohmann::json> stored_nodes(const std::string& user_id, const std::string& key);

private:
    Result<std::optional<nlohmann::json>> stored(const std::string& user_id,
                                                 const std::string& key);

    Db& db_;
    pipelines::Sealer seal_;
};

} // namespace orvex::store
