#pragma once
// The audit log: one entry per action on a resource, read back newest first. Any route module
// records through record(); a failure to write is logged by the caller's choice, never fatal.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "http/message.h"
#include "store/db.h"

namespace orvex::audit {

inline constexpr std::int64_t kMaxListed = 500;

struct Entry {
    std::string action;   // AGENT_CREATED, SETTINGS_UPDATED, ...
    std::string resource; // "agent:{id}"
    std::string user_id;
    std::string username;
    bool success = true;
    std::string detail;
};

struct Filter {
    std::optional<std::string> resource;
    std::optional<std::string> action_prefix;
    std::int64_t limit = 50; // 1..kMaxListed
};

class AuditRepo {
public:
    explicit AuditRepo(store::Db& db) : db_(&db) {}
    store::Result<void> add(const Entry& entry) const;
    // Entries {id, action, resource, userId, username, success, detail, createdAt}, newest first.
    store::Result<nlohmann::json> list(const Filter& filter) const;

private:
    store::Db* db_;
};

// Records `action` on `resource` by the request's user.
void record(const AuditRepo& repo, const http::Request& req, const std::string& action,
            const std::string& resource, bool success = true, const std::string& detail = {});

} // namespace orvex::audit
