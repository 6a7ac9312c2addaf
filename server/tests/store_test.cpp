/*
 * Runs the SQLite store and the users repository against a fresh database file for each test. It
 * covers migrations applied by version, a repeat run, the rollback of a failed migration, WAL
 * journaling, and user names that hold hostile text. Each Db lives inside a block, so it goes out
 * of scope before the file is removed.
 */
#include <gtest/gtest.h>

#include "auth/users_repo.h"
#include "store/db.h"
#include "store/migrate.h"
#include "util/ids.h"

namespace orvex::store {
namespace {

std::filesystem::path temp_db() {
    // A random token in the file name keeps repeated or parallel runs from sharing a database.
    return std::filesystem::temp_directory_path() / ("orvex-store-" + random_token(6) + ".db");
}

TEST(Store, MigrationsRunOnceInOrder) {
    auto file = temp_db();
    {
        auto db = Db::open(file);
        ASSERT_TRUE(db) << db.error();
        std::vector<Migration> list{{1, "001_a.sql", "CREATE TABLE a (x TEXT);"},
                                    {2, "002_b.sql", "CREATE TABLE b (y TEXT);"}};
        // The test expects version 2 after the first run and again after the repeat. value_or(-1)
        // turns a failed migration into -1, so the check fails.
        EXPECT_EQ(migrate(**db, list).value_or(-1), 2);
        EXPECT_EQ(migrate(**db, list).value_or(-1), 2) << "second run applies nothing";
        // Migration 3 creates table c and then fails on its second statement. The check that c is
        // absent shows the whole migration was undone, not only the bad statement.
        list.push_back({3, "003_bad.sql", "CREATE TABLE c (z TEXT); NOT SQL;"});
        EXPECT_FALSE(migrate(**db, list));
        auto tables = (*db)->query("SELECT name FROM sqlite_master WHERE name = 'c'");
        EXPECT_TRUE(tables->empty()) << "a failed migration rolls back whole";
        auto mode = (*db)->query("PRAGMA journal_mode");
        EXPECT_EQ(mode->front().str("journal_mode"), "wal");
    }
    std::filesystem::remove(file);
}

TEST(Store, BoundParametersKeepQuotesAsData) {
    auto file = temp_db();
    {
        auto db = Db::open(file);
        ASSERT_TRUE(db);
        ASSERT_TRUE(migrate(**db));
        UsersRepo users(**db);
        auto created =
            users.create_first_admin({"o'brien\"; DROP TABLE users;--", "h", {"ADMIN"}, "Team"});
        ASSERT_TRUE(created && *created);
        // The lookup uses the same name in different case.
        auto found = users.find_by_username("O'BRIEN\"; drop table users;--");
        ASSERT_TRUE(found && *found) << "user names compare without case";
        EXPECT_EQ((*found)->roles, std::vector<std::string>{"ADMIN"});
        // The call itself succeeds, but its inner value is false because an account already
        // exists.
        auto second = users.create_first_admin({"other", "h", {"ADMIN"}, "Team"});
        ASSERT_TRUE(second);
        EXPECT_FALSE(*second) << "only the first account is created this way";
        auto orgs = users.organizations_of((*found)->id);
        ASSERT_EQ(orgs->size(), 1U);
        EXPECT_EQ(orgs->front().id, kDefaultOrgId);
        EXPECT_EQ(orgs->front().slug, "team");
    }
    std::filesystem::remove(file);
}

} // namespace
} // namespace orvex::store
