#pragma once
// Numbered schema migrations; the schema version lives in PRAGMA user_version.
#include <string>
#include <vector>

#include "store/db.h"

namespace orvex::store {

struct Migration {
    int number;
    const char* name;
    const char* sql;
};

const std::vector<Migration>& migrations(); // generated from server/migrations/*.sql

// Applies every migration above the stored version, each in its own transaction.
Result<int> migrate(Db& db, const std::vector<Migration>& list = migrations());

} // namespace orvex::store
