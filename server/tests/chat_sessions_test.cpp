// Conversations belong to one user: another user's id reads, renames, trims, rates and deletes
// nothing.
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "chat/sessions_repo.h"
#include "store/migrate.h"

namespace orvex::chat {
namespace {

using nlohmann::json;

// Each test opens a fresh migrated database in a temporary file named after the process id; any
// earlier file is removed first.
class ChatSessions : public ::testing::Test {
protected:
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("orvex-chat-" + std::to_string(::getpid()) + ".db");
    std::unique_ptr<store::Db> db = [this] {
        std::filesystem::remove(file);
        auto opened = store::Db::open(file);
        EXPECT_TRUE(opened);
        EXPECT_TRUE(store::migrate(**opened));
        return std::move(*opened);
    }();
    // The injected clock returns now and then adds one, so each call gets a distinct, rising
    // millisecond timestamp.
    std::int64_t now = 1'700'000'000'000;
    SessionsRepo repo{*db, [this] { return now++; }};

    // The database is closed before its file and the -wal and -shm companion files are removed.
    ~ChatSessions() override {
        db.reset();
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(file.string() + suffix);
    }
};

TEST_F(ChatSessions, AnotherUsersConversationIsAbsent) {
    const auto sid = repo.create("ann", "")->value("id", "");
    auto reply = repo.add_turn(sid, {"user", "hi"}, {"assistant", "hello"});
    ASSERT_TRUE(reply);
    const auto mid = (*reply)["id"].get<std::string>();

    // The outer result is the call's success, and the inner value is false for another user, so
    // the conversation reads as absent rather than as an error.
    EXPECT_FALSE(*repo.get("bob", sid));
    EXPECT_FALSE(*repo.messages("bob", sid));
    EXPECT_TRUE(repo.list("bob")->empty());
    EXPECT_FALSE(*repo.rename("bob", sid, "mine"));
    EXPECT_FALSE(*repo.drop_from("bob", sid, mid));
    EXPECT_FALSE(*repo.set_feedback("bob", mid, "down"));
    EXPECT_FALSE(*repo.remove("bob", sid));

    const auto kept = repo.get("ann", sid);
    ASSERT_TRUE(*kept);
    // The empty title given at creation is stored as is, and one turn counts as 2 messages.
    EXPECT_EQ((**kept)["title"], "");
    EXPECT_EQ((**kept)["messageCount"], 2);
    EXPECT_EQ((**kept)["hasNegativeFeedback"], false);
    EXPECT_TRUE(*repo.remove("ann", sid));
    EXPECT_FALSE(*repo.get("ann", sid));
}

TEST_F(ChatSessions, DroppingAMessageDropsWhatFollowsOnly) {
    const auto sid = repo.create("ann", "")->value("id", "");
    const auto other = repo.create("ann", "")->value("id", "");
    for (const char* text : {"one", "two", "three"})
        ASSERT_TRUE(repo.add_turn(sid, {"user", text}, {"assistant", std::string("re ") + text}));
    ASSERT_TRUE(repo.add_turn(other, {"user", "elsewhere"}, {"assistant", "kept"}));
    const auto all = **repo.messages("ann", sid);
    ASSERT_EQ(all.size(), 6U);
    // all[2] is the user message "two". Dropping it also removes its reply and the third turn,
    // which leaves 2 messages.
    ASSERT_TRUE(*repo.drop_from("ann", sid, all[2]["id"]));
    const auto left = **repo.messages("ann", sid);
    ASSERT_EQ(left.size(), 2U);
    EXPECT_EQ(left[1]["content"], "re one");
    EXPECT_EQ((**repo.messages("ann", other)).size(), 2U);
    EXPECT_FALSE(*repo.drop_from("ann", sid, (**repo.messages("ann", other))[0]["id"]))
        << "a message of another conversation is not this one's";
    // recent(sid, 1) gives only the last message, as a role and content pair.
    const auto recent = *repo.recent(sid, 1);
    EXPECT_EQ(recent, json::array({{{"role", "assistant"}, {"content", "re one"}}}));
}

} // namespace
} // namespace orvex::chat
