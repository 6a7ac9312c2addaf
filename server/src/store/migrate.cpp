#include "store/migrate.h"

#include <fmt/format.h>

namespace orvex::store {

Result<int> migrate(Db& db, const std::vector<Migration>& list) {
    auto rows = db.query("PRAGMA user_version");
    if (!rows) return std::unexpected(rows.error());
    int version = rows->empty() ? 0 : static_cast<int>(rows->front().i64("user_version"));
    for (const auto& m : list) {
        // For example, stored version 3 and numbers 1 to 5 apply 4 and 5 and return 5.
        if (m.number <= version) continue;
        auto applied = db.transaction([&]() -> Result<void> {
            if (auto r = db.exec_script(m.sql); !r) return r;
            // PRAGMA takes no bound parameters; the number is ours, not outside input.
            return db.exec_script(fmt::format("PRAGMA user_version = {}", m.number));
        });
        // Migrations committed before the failure stay applied.
        if (!applied) {
            return std::unexpected(fmt::format("migration {} failed: {}", m.name, applied.error()));
        }
        version = m.number;
    }
    return version;
}

} // namespace orvex::store
