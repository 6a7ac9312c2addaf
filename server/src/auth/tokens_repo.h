#pragma once
// Refresh tokens, kept only as SHA-256 hashes.
#include <cstdint>
#include <optional>
#include <string>

#include "store/db.h"

namespace orvex::store {

struct RefreshRecord {
    std::string user_id;
    std::string family_id;
    std::string org_id;
    std::int64_t expires_at = 0; // unix seconds
    bool used = false;
};

class TokensRepo {
public:
    explicit TokensRepo(Db& db) : db_(db) {}
    Result<void> insert(const std::string& hash, const RefreshRecord& rec);
    Result<std::optional<RefreshRecord>> find(const std::string& hash);
    // True when this call consumed the token (it was unused); false when already consumed.
    Result<bool> consume(const std::string& hash);
    Result<void> revoke_family(const std::string& family_id);

private:
    Db& db_;
};

} // namespace orvex::store
