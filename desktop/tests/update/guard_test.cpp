/*
 * Exercises the update guard. The tests cover the attempts file, which holds 128-bit millisecond
 * stamps; admitting newer versions; the three-per-300-seconds breaker and its window edge;
 * refusing installed or older versions; I/O errors; the installed-version marker; concurrent
 * admission; and reconcile_on_boot. Most tests pass an explicit now to check_before_install and
 * begin_attempt, so window arithmetic is exact. Each test uses its own temp directory as the guard
 * directory, and a fixture captures the update_guard logger to compare log lines.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <thread>

#include <spdlog/sinks/ostream_sink.h>

#include "core/logging.h"
#include "test_support.h"
#include "update/guard.h"

namespace fs = std::filesystem;
using namespace orvex::update;
using orvex::update::testing::read_file;
using orvex::update::testing::TempDir;
using orvex::update::testing::write_file;

namespace {

// A file that does not parse yields an empty list.
std::vector<u128> attempts_on_disk(const fs::path& dir) {
    auto parsed = parse_attempts_file(read_file(dir / attempts_file_name));
    return parsed ? *parsed : std::vector<u128>{};
}

// Maps a result to "admitted" or to its refusal message, so one string comparison covers both
// outcomes.
std::string refusal(const GuardResult& r) {
    return r ? std::string("admitted") : r.error().message();
}

// This is the refusal text once three attempts fall inside the window, and it must match the
// guard's wording exactly.
const std::string too_many_text = "Auto-update has failed 3 times in the last 5 minutes. Please "
                                  "download the latest build manually from "
                                  "https://kestravane.com/orvex/releases";

} // namespace

// Only one top-level object with a single "attempts" array of non-negative integers up to 2^128−1
// is read. Keys nested elsewhere are ignored, while duplicate top-level keys, strings, fractions,
// exponents, negatives and trailing text each reject the whole file.
TEST(AttemptsFile, ReadsOnlyAWellFormedFile) {
    // This is 2^128−1, the largest stamp the format accepts.
    const u128 max = ~u128{0};
    const struct {
        const char* text;
        std::optional<std::vector<u128>> expected;
    } cases[] = {
        {R"({"attempts":[1,2,3]})", std::vector<u128>{1, 2, 3}},
        {" {\"attempts\" : [ ] }\n", std::vector<u128>{}},
        {R"({"other":{"attempts":"x","a":[1,"s",{}]},"attempts":[7],"more":null})",
         std::vector<u128>{7}},
        {R"({"attempts":[340282366920938463463374607431768211455]})", std::vector<u128>{max}},
        {R"({"attempts":[18446744073709551616]})", std::vector<u128>{u128{1} << 64}},
        {R"({"attempts":[340282366920938463463374607431768211456]})", std::nullopt}, // 2^128
        {R"({"attempts":[1],"attempts":[2]})", std::nullopt},
        {R"({"x":1,"x":2,"attempts":[]})", std::nullopt},
        {R"({"attempts":[1,"2"]})", std::nullopt},
        {R"({"attempts":[-1]})", std::nullopt},
        {R"({"attempts":[1.5]})", std::nullopt},
        {R"({"attempts":[1e3]})", std::nullopt},
        {R"({"attempts":[null]})", std::nullopt},
        {R"({"attempts":[[1]]})", std::nullopt},
        {R"({"attempts":5})", std::nullopt},
        {R"({"attempts":{}})", std::nullopt},
        {R"({"other":[]})", std::nullopt},
        {R"([[1,2]])", std::nullopt},
        {R"({"attempts":[1]} x)", std::nullopt},
        {"not json", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_attempts_file(c.text), c.expected) << c.text;
    // Values above 64 bits are written as full decimals, and an empty list is written as [].
    EXPECT_EQ(serialize_attempts({1, u128{1} << 64}), R"({"attempts":[1,18446744073709551616]})");
    EXPECT_EQ(serialize_attempts({}), R"({"attempts":[]})");
}

TEST(UpdateGuard, AdmitsANewerVersionAndRecordsOneAttempt) {
    TempDir tmp;
    const fs::path dir = tmp.path() / "update-guard"; // created on demand
    const u128 now = now_millis();
    ASSERT_EQ(refusal(check_before_install(dir, "2.8.0", "2.7.9", now)), "admitted");
    // The new file holds exactly one stamp: the now that was passed in.
    EXPECT_EQ(read_file(dir / attempts_file_name), "{\"attempts\":[" + u128_to_string(now) + "]}");
}

TEST(UpdateGuard, TripsOnTheFourthAttemptWithinTheWindow) {
    TempDir tmp;
    const u128 now = 1'800'000'000'000;
    // The three attempts are 1 ms apart, so the fourth, at now+3, finds all three inside the
    // window.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(refusal(check_before_install(tmp.path(), "2.8.0", "2.7.9", now + i)), "admitted");
    const std::string before = read_file(tmp.path() / attempts_file_name);
    auto fourth = check_before_install(tmp.path(), "2.8.0", "2.7.9", now + 3);
    ASSERT_FALSE(fourth.has_value());
    ASSERT_TRUE(std::holds_alternative<TooManyAttempts>(fourth.error().reason));
    EXPECT_EQ(std::get<TooManyAttempts>(fourth.error().reason).count, 3u);
    EXPECT_EQ(fourth.error().message(), too_many_text);
    EXPECT_EQ(read_file(tmp.path() / attempts_file_name), before); // nothing written
    // Time alone reopens it: once the oldest attempt is older than the window.
    EXPECT_EQ(refusal(begin_attempt(tmp.path(), now + 300'001)), "admitted");
    // Worked example: at now+300001 the stamp now is 300001 ms old and is pruned, leaving now+1
    // and now+2 plus the new stamp.
    EXPECT_EQ(attempts_on_disk(tmp.path()), (std::vector<u128>{now + 1, now + 2, now + 300'001}));
}

TEST(UpdateGuard, CountsAnAttemptExactlyAtTheWindowEdge) {
    TempDir tmp;
    const u128 now = 1'800'000'000'000;
    const fs::path file = tmp.path() / attempts_file_name;
    // 300001 ms old is outside (and pruned when the next attempt is written), 300000 ms inside.
    write_file(file, serialize_attempts({now - 300'001, now - 300'000, now - 1}));
    // Trace: the stamp at now−300001 is dropped, two remain, and this attempt becomes the third.
    ASSERT_EQ(refusal(begin_attempt(tmp.path(), now)), "admitted");
    EXPECT_EQ(attempts_on_disk(tmp.path()), (std::vector<u128>{now - 300'000, now - 1, now}));
    // A second attempt at the same moment finds three stamps and is refused.
    EXPECT_EQ(refusal(begin_attempt(tmp.path(), now)), too_many_text);
    // Near the epoch the cutoff saturates at 0 and every attempt counts.
    write_file(file, serialize_attempts({0, 1, 2}));
    EXPECT_EQ(refusal(begin_attempt(tmp.path(), 100)), too_many_text);
}

TEST(UpdateGuard, TreatsAnUnreadableAttemptsFileAsEmpty) {
    const u128 now = 1'800'000'000'000;
    for (const std::string& content :
         {std::string("not json"),
          // one malformed element makes the whole file unreadable, recent attempts included
          "{\"attempts\":[" + u128_to_string(now - 3) + "," + u128_to_string(now - 2) + "," +
              u128_to_string(now - 1) + ",\"x\"]}"}) {
        TempDir tmp;
        write_file(tmp.path() / attempts_file_name, content);
        // The file is read as holding no attempts, so the attempt is admitted, and the rewrite
        // keeps only the new stamp.
        ASSERT_EQ(refusal(begin_attempt(tmp.path(), now)), "admitted") << content;
        EXPECT_EQ(read_file(tmp.path() / attempts_file_name),
                  "{\"attempts\":[" + u128_to_string(now) + "]}");
    }
}

// Leading "v", a trailing ".0", surrounding spaces and build metadata all count as 2.7.9, as does
// a 2.7.9 offer against running 2.7.9-rc.1. A marker naming the offer blocks it, older offers are
// refused, and offers that cannot be compared or are blank are admitted.
TEST(UpdateGuard, RefusesTheInstalledAndOlderVersionsWithoutRecording) {
    const struct {
        const char* advertised;
        const char* running;
        const char* marker; // nullptr: no marker file
        std::string expected;
    } cases[] = {
        {"v2.7.9", "2.7.9", nullptr,
         "Version v2.7.9 is already installed — refusing to reinstall (this would loop)."},
        {"2.7.9.0", "2.7.9", nullptr,
         "Version 2.7.9.0 is already installed — refusing to reinstall (this would loop)."},
        {" 2.7.9 ", "2.7.9", nullptr,
         "Version  2.7.9  is already installed — refusing to reinstall (this would loop)."},
        {"2.7.9+build.7", "2.7.9", nullptr,
         "Version 2.7.9+build.7 is already installed — refusing to reinstall (this would loop)."},
        {"2.7.9", "2.7.9-rc.1", nullptr,
         "Version 2.7.9 is already installed — refusing to reinstall (this would loop)."},
        {"2.8.0", "2.7.9", "2.8.0\n",
         "Version 2.8.0 is already installed — refusing to reinstall (this would loop)."},
        {"2.7.8", "2.7.9", nullptr,
         "Version running 2.7.9 > advertised 2.7.8 is already installed — refusing to reinstall "
         "(this would loop)."},
        {"2.8.0", "2.7.9", "2.7.9", "admitted"},
        {"2.8.x", "2.7.9", nullptr, "admitted"}, // not comparable: no opinion
        {"1.2", "1.2.0", nullptr, "admitted"},   // textually different, numerically equal
        {"", "2.7.9", "", "admitted"},           // an empty offer is never "already installed"
        {"   ", "2.7.9", nullptr, "admitted"},
    };
    for (const auto& c : cases) {
        TempDir tmp;
        // The marker is written only when the case gives one; the empty-string case writes an
        // empty marker.
        if (c.marker) write_file(tmp.path() / installed_version_file_name, c.marker);
        EXPECT_EQ(refusal(check_before_install(tmp.path(), c.advertised, c.running)), c.expected)
            << '"' << c.advertised << "\" running " << c.running;
        // Only admissions create the attempts file; refusals leave it absent.
        const bool admitted = c.expected == "admitted";
        EXPECT_EQ(fs::exists(tmp.path() / attempts_file_name), admitted) << c.advertised;
    }
}

TEST(UpdateGuard, ReportsFileSystemFailuresAsIoErrors) {
    TempDir tmp;
    // A regular file sits where the guard directory belongs, so files cannot be created inside it.
    const fs::path not_a_dir = tmp.path() / "update-guard";
    write_file(not_a_dir, "a file where the directory should be");
    auto r = begin_attempt(not_a_dir, 1);
    ASSERT_FALSE(r.has_value());
    EXPECT_TRUE(std::holds_alternative<GuardIoError>(r.error().reason));
    EXPECT_TRUE(r.error().message().starts_with("Update guard I/O error: ")) << r.error().message();
    EXPECT_FALSE(record_install(not_a_dir, "2.7.9").has_value());
    // Clearing attempts in a directory that does not exist succeeds.
    EXPECT_TRUE(clear_attempts(tmp.path() / "missing").has_value()); // nothing to delete is fine
}

TEST(UpdateGuard, ReadsTheInstalledMarkerTrimmed) {
    TempDir tmp;
    // A missing marker gives nullopt and an empty one gives an empty string, so the two cases stay
    // apart.
    EXPECT_EQ(last_installed_version(tmp.path()), std::nullopt);
    write_file(tmp.path() / installed_version_file_name, "");
    EXPECT_EQ(last_installed_version(tmp.path()), std::string());
    // record_install creates the missing subdirectory and stores the version trimmed.
    ASSERT_TRUE(record_install(tmp.path() / "sub", "  2.8.0 \n").has_value());
    EXPECT_EQ(read_file(tmp.path() / "sub" / installed_version_file_name), "2.8.0");
    EXPECT_EQ(last_installed_version(tmp.path() / "sub"), "2.8.0");
}

TEST(UpdateGuard, AdmitsAtMostThreeOfManyOverlappingChecks) {
    TempDir tmp;
    std::atomic<int> admitted = 0;
    std::vector<std::thread> threads;
    // Sixteen threads race on one directory. Exactly three admissions and three stamps on disk
    // hold only if the read, count and write steps do not interleave between callers.
    for (int i = 0; i < 16; ++i) {
        threads.emplace_back([&] {
            if (check_before_install(tmp.path(), "2.8.0", "2.7.9")) ++admitted;
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(admitted.load(), 3);
    EXPECT_EQ(attempts_on_disk(tmp.path()).size(), 3u);
}

// Attaches a sink to the update_guard logger and removes it in TearDown, because log_ dies with
// the fixture while the logger does not.
class ReconcileOnBoot : public ::testing::Test {
protected:
    void SetUp() override {
        sink_ = std::make_shared<spdlog::sinks::ostream_sink_mt>(log_);
        sink_->set_pattern("%l [%n] %v");
        orvex::log::get(orvex::log::update_guard).sinks().push_back(sink_);
    }
    void TearDown() override {
        auto& sinks = orvex::log::get(orvex::log::update_guard).sinks();
        std::erase(sinks, sink_);
    }
    std::ostringstream log_;
    std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink_;
    TempDir tmp_;
};

TEST_F(ReconcileOnBoot, ANewVersionRewritesTheMarkerAndClearsAttempts) {
    const fs::path dir = tmp_.path();
    write_file(dir / installed_version_file_name, "2.7.8");
    write_file(dir / attempts_file_name, R"({"attempts":[1,2,3]})");
    // The running version is compared after trimming. It differs from the marker, so the marker is
    // rewritten as 2.7.9, the attempts are deleted and one info line is logged.
    reconcile_on_boot(dir, " 2.7.9\n");
    EXPECT_EQ(read_file(dir / installed_version_file_name), "2.7.9");
    EXPECT_FALSE(fs::exists(dir / attempts_file_name));
    EXPECT_EQ(log_.str(), "info [kestravane_orvex_desktop_lib::update_guard] update_guard: "
                          "recorded install marker for v2.7.9\n");
}

TEST_F(ReconcileOnBoot, TheSameVersionLeavesBothFiles) {
    const fs::path dir = tmp_.path();
    write_file(dir / installed_version_file_name, "v2.7.9.0\n");
    write_file(dir / attempts_file_name, R"({"attempts":[1,2,3]})");
    reconcile_on_boot(dir, "2.7.9");
    EXPECT_EQ(read_file(dir / installed_version_file_name), "v2.7.9.0\n");
    EXPECT_EQ(read_file(dir / attempts_file_name), R"({"attempts":[1,2,3]})");
    reconcile_on_boot(dir, "  "); // blank: nothing at all
    EXPECT_EQ(read_file(dir / installed_version_file_name), "v2.7.9.0\n");
    EXPECT_EQ(log_.str(), "");
}

TEST_F(ReconcileOnBoot, AFirstStartCreatesTheDirectoryAndMarker) {
    const fs::path dir = tmp_.path() / "data" / "update-guard";
    // Missing parent directories are created as well.
    reconcile_on_boot(dir, "2.7.9");
    EXPECT_EQ(read_file(dir / installed_version_file_name), "2.7.9");
}

TEST_F(ReconcileOnBoot, LogsAWarningWhenTheMarkerCannotBeWritten) {
    const fs::path dir = tmp_.path() / "update-guard";
    write_file(dir, "in the way");
    // The write failure is only logged as a warning carrying the guard's I/O message;
    // reconcile_on_boot returns nothing to check.
    reconcile_on_boot(dir, "2.7.9");
    EXPECT_TRUE(log_.str().starts_with(
        "warning [kestravane_orvex_desktop_lib::update_guard] update_guard: could not "
        "record install marker: Update guard I/O error: "))
        << log_.str();
}
