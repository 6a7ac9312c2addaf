#pragma once
// One SQLite connection (WAL, busy_timeout, foreign keys) shared behind a lock.
// Every statement is prepared and takes its values as bound parameters.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;

namespace orvex::store {

using Value = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

struct Row {
    std::unordered_map<std::string, Value> cols;
    std::string str(const std::string& name) const;  // "" for NULL
    std::int64_t i64(const std::string& name) const; // 0 for NULL
    bool is_null(const std::string& name) const;
};

template <class T> using Result = std::expected<T, std::string>;

class Db {
public:
    static Result<std::unique_ptr<Db>> open(const std::filesystem::path& file);
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    Result<std::int64_t> exec(std::string_view sql, const std::vector<Value>& params = {});
    Result<std::vector<Row>> query(std::string_view sql, const std::vector<Value>& params = {});
    // Runs a fixed multi-statement script (migrations only; no outside input).
    Result<void> exec_script(const std::string& sql);

    // Runs fn inside BEGIN IMMEDIATE .. COMMIT; an error from fn rolls back.
    template <class F> auto transaction(F&& fn) -> decltype(fn()) {
        std::lock_guard lock(mutex_);
        if (auto b = exec_script("BEGIN IMMEDIATE"); !b) return std::unexpected(b.error());
        auto result = fn();
        if (!result) {
            (void)exec_script("ROLLBACK");
            return result;
        }
        if (auto c = exec_script("COMMIT"); !c) {
            (void)exec_script("ROLLBACK");
            return std::unexpected(c.error());
        }
        return result;
    }

private:
    explicit Db(sqlite3* handle) : db_(handle) {}
    sqlite3* db_;
    std::recursive_mutex mutex_;
};

} // namespace orvex::store
