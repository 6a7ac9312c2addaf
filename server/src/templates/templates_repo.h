#pragma once
// User templates, read and written as the console's JSON, and the current graph of a stored
// pipeline for saving it as a template.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "store/db.h"

namespace orvex::store {

struct TemplateInput {
    std::string id;
    std::string name;
    std::string description;
    std::string category;
    nlohmann::json nodes;      // already checked and cleaned by the caller
    nlohmann::json test_cases; // a list
};

class TemplatesRepo {
public:
    explicit TemplatesRepo(Db& db) : db_(db) {}

    Result<nlohmann::json> list(); // by name
    Result<std::optional<nlohmann::json>> get(const std::string& id);
    // The stored template, or nothing when the id is taken (the existing one stays as it was).
    Result<std::optional<nlohmann::json>> create(const TemplateInput& in, const std::string& org_id,
                                                 const std::string& author);
    // The nodes of a pipeline's current graph, or nothing for an unknown pipeline.
    Result<std::optional<nlohmann::json>> pipeline_nodes(const std::string& pipeline_id);

private:
    Db& db_;
};

} // namespace orvex::store
