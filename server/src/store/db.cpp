/*
 * Wraps one SQLite handle. prepare compiles one statement and binds a Value list by position.
 * exec, query and exec_script each take the recursive mutex first, so the transaction template can
 * hold it across several of these calls. Query results become Rows keyed by column name, and their
 * accessors turn a missing or mistyped column into "", 0 or null.
 */
#include "store/db.h"

#include <memory>

#include <sqlite3.h>

namespace orvex::store {
namespace {

// Lets a unique_ptr finalize the statement on every return path, including a failed bind.
struct StmtCloser {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtCloser>;

std::string error_text(sqlite3* db, std::string_view what) {
    return std::string(what) + ": " + sqlite3_errmsg(db);
}

// Only the first statement in sql is compiled, because the tail pointer is ignored. The length is
// passed, so sql needs no terminating NUL. Values bind to the ? placeholders in order, with
// params[0] going to index 1.
Result<Stmt> prepare(sqlite3* db, std::string_view sql, const std::vector<Value>& params) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr) !=
        SQLITE_OK) {
        return std::unexpected(error_text(db, "could not prepare statement"));
    }
    Stmt stmt(raw);
    for (std::size_t i = 0; i < params.size(); ++i) {
        const int idx = static_cast<int>(i + 1);
        const auto& v = params[i];
        int rc = SQLITE_OK;
        if (std::holds_alternative<std::nullptr_t>(v)) {
            rc = sqlite3_bind_null(raw, idx);
        } else if (auto* n = std::get_if<std::int64_t>(&v)) {
            rc = sqlite3_bind_int64(raw, idx, *n);
        } else if (auto* d = std::get_if<double>(&v)) {
            rc = sqlite3_bind_double(raw, idx, *d);
        } else {
            const auto& s = std::get<std::string>(v);
            // SQLITE_TRANSIENT makes SQLite copy the text, so the binding does not depend on the
            // caller's string staying alive.
            rc =
                sqlite3_bind_text(raw, idx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK) return std::unexpected(error_text(db, "could not bind parameter"));
    }
    return stmt;
}

Value column_value(sqlite3_stmt* s, int i) {
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_NULL:
        return nullptr;
    case SQLITE_INTEGER:
        return static_cast<std::int64_t>(sqlite3_column_int64(s, i));
    case SQLITE_FLOAT:
        return sqlite3_column_double(s, i);
    // TEXT and BLOB both come back here as a string. The byte count sets the length, so embedded
    // NUL bytes are kept, and a null pointer becomes an empty string.
    default: {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
        return std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, i)));
    }
    }
}

} // namespace

std::string Row::str(const std::string& name) const {
    auto it = cols.find(name);
    if (it == cols.end()) return {};
    // Integers read as decimal text, so 42 becomes "42"; a double or a NULL gives "".
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    if (auto* n = std::get_if<std::int64_t>(&it->second)) return std::to_string(*n);
    return {};
}

std::int64_t Row::i64(const std::string& name) const {
    auto it = cols.find(name);
    if (it == cols.end()) return 0;
    if (auto* n = std::get_if<std::int64_t>(&it->second)) return *n;
    // A REAL is truncated toward zero, so 2.9 reads as 2; text reads as 0.
    if (auto* d = std::get_if<double>(&it->second)) return static_cast<std::int64_t>(*d);
    return 0;
}

bool Row::is_null(const std::string& name) const {
    auto it = cols.find(name);
    return it == cols.end() || std::holds_alternative<std::nullptr_t>(it->second);
}

Result<std::unique_ptr<Db>> Db::open(const std::filesystem::path& file) {
    sqlite3* raw = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    // On failure SQLite may still hand back a handle that must be closed; a null handle means
    // allocation failed.
    if (sqlite3_open_v2(file.c_str(), &raw, flags, nullptr) != SQLITE_OK) {
        std::string err = raw ? sqlite3_errmsg(raw) : "out of memory";
        sqlite3_close(raw);
        return std::unexpected("could not open database " + file.string() + ": " + err);
    }
    std::unique_ptr<Db> db(new Db(raw));
    // A statement waits up to 5000 ms for another connection's lock before it reports busy.
    sqlite3_busy_timeout(raw, 5000);
    // FULL: a transaction is on disk when COMMIT returns, so an acknowledged write survives.
    auto pragmas = db->exec_script(
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
    // Returning here drops db, whose destructor closes the handle.
    if (!pragmas) return std::unexpected(pragmas.error());
    return db;
}

Db::~Db() {
    sqlite3_close_v2(db_);
}

Result<std::int64_t> Db::exec(std::string_view sql, const std::vector<Value>& params) {
    std::lock_guard lock(mutex_);
    auto stmt = prepare(db_, sql, params);
    if (!stmt) return std::unexpected(stmt.error());
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt->get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) return std::unexpected(error_text(db_, "statement failed"));
    // This is the row count of the latest INSERT, UPDATE or DELETE on the connection. An insert
    // that hits a conflict and does nothing yields 0.
    return static_cast<std::int64_t>(sqlite3_changes(db_));
}

Result<std::vector<Row>> Db::query(std::string_view sql, const std::vector<Value>& params) {
    std::lock_guard lock(mutex_);
    auto stmt = prepare(db_, sql, params);
    if (!stmt) return std::unexpected(stmt.error());
    std::vector<Row> rows;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt->get())) == SQLITE_ROW) {
        Row row;
        const int n = sqlite3_column_count(stmt->get());
        for (int i = 0; i < n; ++i) {
            // emplace keeps only the first of two same-named columns.
            row.cols.emplace(sqlite3_column_name(stmt->get(), i), column_value(stmt->get(), i));
        }
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) return std::unexpected(error_text(db_, "query failed"));
    return rows;
}

Result<void> Db::exec_script(const std::string& sql) {
    std::lock_guard lock(mutex_);
    char* err = nullptr;
    // Unlike prepare, this runs every statement in sql in turn and stops at the first error.
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string text = err ? err : "unknown error";
        sqlite3_free(err);
        return std::unexpected("SQL failed: " + text);
    }
    return {};
}

} // namespace orvex::store
