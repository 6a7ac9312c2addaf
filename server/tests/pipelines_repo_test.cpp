// The pipelines repository answers lifecycle refusals as fault kinds, never as HTTP statuses.
#include "pipelines/pipelines_repo.h"

#include <gtest/gtest.h>

#include "store/migrate.h"
#include "util/ids.h"

namespace orvex::store {
namespace {

using nlohmann::json;

// Each test gets a fresh database file, migrated before use, and a repository whose clock reads
// `now_`.
class PipelinesRepoTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto opened = Db::open(file_);
        ASSERT_TRUE(opened) << opened.error();
        db_ = std::move(*opened);
        ASSERT_TRUE(migrate(*db_));
        // The clock lambda returns `now_`, so a test can advance time by assigning to it instead
        // of sleeping.
        repo_ = std::make_unique<PipelinesRepo>(
            *db_, [this] { return now_; }, 300);
    }
    // `repo_` is reset before `db_` because it was built over `*db_`. The file is removed last.
    void TearDown() override {
        repo_.reset();
        db_.reset();
        std::filesystem::remove(file_);
    }
    std::string create_drawn() {
        PipelineInput in;
        in.name = "Orders";
        in.nodes = json::array({{{"id", "n1"}, {"type", "source"}, {"label", "In"}},
                                {{"id", "n2"}, {"type", "sink"}, {"label", "Out"}}});
        in.edges = json::array({{{"id", "e1"}, {"source", "n1"}, {"target", "n2"}}});
        auto p = repo_->create(in, "org", "ana");
        EXPECT_TRUE(p) << p.error();
        // Returns an empty id if the create failed; the EXPECT above has already reported why.
        return p ? (*p)["id"].get<std::string>() : std::string{};
    }
    // Reads the stored column directly, bypassing the repository, so it shows only what was
    // written.
    std::string stored_state(const std::string& id) {
        auto rows = db_->query("SELECT lifecycle_state FROM pipelines WHERE id = ?", {id});
        return rows && !rows->empty() ? rows->front().str("lifecycle_state") : std::string{};
    }

    std::filesystem::path file_ =
        std::filesystem::temp_directory_path() / ("orvex-pipelines-" + random_token(6) + ".db");
    std::int64_t now_ = 1'000'000;
    std::unique_ptr<Db> db_;
    std::unique_ptr<PipelinesRepo> repo_;
};

TEST_F(PipelinesRepoTest, RefusalsCarryTheirKindAndText) {
    const auto id = create_drawn();
    struct Case {
        const char* what;
        Outcome<json> got;
        Fault::Kind kind;
        std::string message;
    };
    // The calls run while the array is built, in listed order. Only the last one touches the
    // created pipeline, and it expects "draft" as the state named in the text.
    const Case cases[] = {
        {"deploy unknown", repo_->deploy("nope", std::nullopt), Fault::Kind::not_found,
         "Pipeline not found"},
        {"stop unknown", repo_->stop("nope"), Fault::Kind::not_found, "Pipeline not found"},
        {"missing version", repo_->deploy(id, 9), Fault::Kind::not_found, "Version not found"},
        {"stop a draft", repo_->stop(id), Fault::Kind::conflict,
         "Only a running or failed pipeline can be stopped; it is draft"},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.got.has_value()) << c.what;
        EXPECT_EQ(c.got.error().kind, c.kind) << c.what;
        EXPECT_EQ(c.got.error().message, c.message) << c.what;
    }
}

TEST_F(PipelinesRepoTest, ADeployInProgressRefusesAnotherUntilItSettles) {
    const auto id = create_drawn();
    auto first = repo_->deploy(id, std::nullopt);
    ASSERT_TRUE(first) << first.error().message;
    EXPECT_EQ((*first)["lifecycleState"], "deploying");
    // The first deploy left the pipeline "deploying", so a second deploy is a conflict rather than
    // a second start.
    auto again = repo_->deploy(id, std::nullopt);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().kind, Fault::Kind::conflict);

    // Moves the repository clock forward by 300, the same value the repository was built with.
    now_ += 300;
    EXPECT_TRUE(repo_->exists(id).value_or(false));
    EXPECT_FALSE(repo_->exists("nope").value_or(true));
    // Even with the clock advanced, `exists()` must leave the stored state as "deploying".
    EXPECT_EQ(stored_state(id), "deploying") << "exists() never settles a transitional state";
    auto stopped = repo_->stop(id);
    ASSERT_TRUE(stopped) << stopped.error().message;
    // Stopping a deploying pipeline is accepted and answers "stopping".
    EXPECT_EQ((*stopped)["lifecycleState"], "stopping");
}

} // namespace
} // namespace orvex::store
