// The firing step on a real store with a manual clock: due schedules publish once and move on,
// paused ones stay quiet, a ONCE schedule runs a single time.
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "schedules/firing.h"
#include "schedules/schedules_repo.h"
#include "store/db.h"
#include "store/migrate.h"
#include "util/ids.h"

namespace orvex::schedules {
namespace {

// A fixed start makes every expected nextRunAt an exact sum, such as kStart + 120'000 after one
// minute-interval run.
constexpr std::int64_t kStart = 1'780'000'000'000; // 2026-05-28, a fixed instant

// Each test gets its own database file, named with a random suffix, and migrates it before use.
// Firing is given a publisher that records (schedule id, fire time) in published and always
// succeeds. Tests that need a failing publisher replace firing.
class FiringTest : public ::testing::Test {
protected:
    void SetUp() override {
        file = std::filesystem::temp_directory_path() / ("orvex-firing-" + random_token(6) + ".db");
        auto opened = store::Db::open(file);
        ASSERT_TRUE(opened) << opened.error();
        db = std::move(*opened);
        ASSERT_TRUE(store::migrate(*db));
        repo = std::make_unique<store::SchedulesRepo>(*db);
        firing = std::make_unique<Firing>(*repo, clock,
                                          [this](const store::StoredSchedule& s, std::int64_t now) {
                                              published.push_back({s.id, now});
                                              return store::Result<void>{};
                                          });
    }
    // Release order matters: Firing holds the repo and the repo holds the Db, so they go in
    // reverse order of creation. The -wal and -shm side files are removed along with the database
    // file.
    void TearDown() override {
        firing.reset();
        repo.reset();
        db.reset();
        std::error_code ec;
        for (const char* ext : {"", "-wal", "-shm"})
            std::filesystem::remove(file.string() + ext, ec);
    }

    // The inputs are positional: name "s", no pipeline, topic "orders", the given kind and
    // expression, UTC and no payload. The first run is computed from the manual clock's current
    // time before the schedule is stored.
    std::string add(const std::string& kind, const std::string& expr) {
        store::ScheduleInput in{"s", std::nullopt, "orders", kind, expr, "UTC", std::nullopt};
        auto first = first_run(in, clock.now_ms());
        EXPECT_TRUE(first);
        auto created = repo->create(in, *first, clock.now_ms());
        EXPECT_TRUE(created);
        return (*created)["id"].get<std::string>();
    }
    // Returns how many schedules fired. On error it records a failure and returns -1, so the count
    // checks fail as well.
    int tick() {
        auto n = firing->tick();
        EXPECT_TRUE(n) << n.error();
        return n.value_or(-1);
    }

    std::filesystem::path file;
    ManualClock clock{kStart};
    std::unique_ptr<store::Db> db;
    std::unique_ptr<store::SchedulesRepo> repo;
    std::unique_ptr<Firing> firing;
    std::vector<std::pair<std::string, std::int64_t>> published;
};

// Trace: created at kStart with its next run at kStart + 60'000. At kStart + 59'999 it is not due;
// one more millisecond makes it due and it fires. An immediate second tick finds nothing because
// nextRunAt has moved to kStart + 120'000 and lastRunAt is kStart + 60'000.
TEST_F(FiringTest, IntervalFiresWhenDueAndMovesOn) {
    const auto id = add("INTERVAL", "every 1 minutes");
    EXPECT_EQ(tick(), 0);
    clock.advance(59'999);
    EXPECT_EQ(tick(), 0) << "not yet due";
    clock.advance(1);
    EXPECT_EQ(tick(), 1);
    EXPECT_EQ(tick(), 0) << "a due run fires once";
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published[0].first, id);
    auto s = repo->get(id);
    EXPECT_EQ((**s)["nextRunAt"], kStart + 120'000);
    EXPECT_EQ((**s)["runCount"], 1);
    EXPECT_EQ((**s)["lastRunAt"], kStart + 60'000);
}

TEST_F(FiringTest, PausedDoesNotFire) {
    const auto id = add("INTERVAL", "every 1 minutes");
    ASSERT_TRUE(repo->set_status(id, "paused", std::nullopt));
    clock.advance(10 * 60'000);
    EXPECT_EQ(tick(), 0);
    EXPECT_TRUE(published.empty());
    // A paused schedule does not count as pending, so wait_hint is empty.
    EXPECT_FALSE(firing->wait_hint()) << "nothing pending while paused";
}

// The clock jumps well past the target instant: a single tick fires it, and afterwards nextRunAt
// is null, so a day later nothing fires.
TEST_F(FiringTest, OnceRunsASingleTime) {
    const auto id = add("ONCE", "2026-05-29T10:00");
    clock.set(kStart + 3 * 86'400'000LL);
    EXPECT_EQ(tick(), 1);
    clock.advance(86'400'000LL);
    EXPECT_EQ(tick(), 0);
    auto s = repo->get(id);
    EXPECT_TRUE((**s)["nextRunAt"].is_null());
}

// The publisher always fails, so tick counts no run. nextRunAt still advances to kStart + 120'000,
// so the failed run is not retried on every tick.
TEST_F(FiringTest, FailedPublishStillMovesToTheNextRun) {
    firing = std::make_unique<Firing>(*repo, clock, [](const store::StoredSchedule&, std::int64_t) {
        return store::Result<void>{std::unexpected(std::string("disk full"))};
    });
    const auto id = add("INTERVAL", "every 1 minutes");
    clock.advance(60'000);
    EXPECT_EQ(tick(), 0);
    EXPECT_EQ((**repo->get(id))["nextRunAt"], kStart + 120'000);
}

} // namespace
} // namespace orvex::schedules
