// Schedule timing: cron forms, the next run of every kind in a named zone, DST changes.
#include <chrono>
#include <string>

#include <date/date.h>
#include <gtest/gtest.h>

#include "schedules/cron.h"
#include "schedules/timing.h"

namespace orvex::schedules {
namespace {

using namespace std::chrono;

// Epoch ms of a UTC date-time.
std::int64_t utc(int y, unsigned mo, unsigned d, int h, int mi, int s = 0) {
    auto day = date::sys_days{date::year{y} / date::month{mo} / date::day{d}};
    return duration_cast<milliseconds>(
               (day + hours(h) + minutes(mi) + seconds(s)).time_since_epoch())
        .count();
}

std::int64_t next(const std::string& kind, const std::string& expr, const std::string& zone,
                  std::int64_t after) {
    auto t = parse_timing(kind, expr, zone);
    EXPECT_TRUE(t) << kind << " " << expr << ": " << (t ? "" : t.error());
    if (!t) return -1;
    return next_run(*t, after).value_or(-2);
}

TEST(Cron, AcceptedForms) {
    struct Case {
        const char* expr;
        unsigned minute, hour; // a time that must match
        bool matches;
    } cases[] = {
        {"0 9 * * MON", 0, 9, true},       {"0 9 * * MON", 1, 9, false},
        {"*/15 * * * *", 45, 3, true},     {"*/15 * * * *", 46, 3, false},
        {"5/20 * * * *", 45, 0, true},     {"5/20 * * * *", 40, 0, false},
        {"0,30 8-10 * * *", 30, 10, true}, {"0,30 8-10 * * *", 30, 11, false},
        {"0 8-18/5 * * *", 0, 13, true},   {"0 8-18/5 * * *", 0, 12, false},
    };
    for (const auto& c : cases) {
        auto spec = parse_cron(c.expr);
        ASSERT_TRUE(spec) << c.expr << ": " << spec.error();
        EXPECT_EQ(spec->minutes.test(c.minute) && spec->hours.test(c.hour), c.matches) << c.expr;
    }
}

TEST(Cron, NamesAndDayRules) {
    auto spec = parse_cron("0 0 * jan-mar sun,7");
    ASSERT_TRUE(spec);
    EXPECT_TRUE(spec->months.test(2));
    EXPECT_FALSE(spec->months.test(4));
    EXPECT_TRUE(spec->weekdays.test(0)) << "7 is Sunday too";
    EXPECT_EQ(spec->weekdays.count(), 1u);
    // Both day fields restricted: either one matches (the 13th, or any Friday).
    auto both = parse_cron("0 0 13 * FRI");
    ASSERT_TRUE(both);
    EXPECT_TRUE(both->matches_day(13, 6, 2));
    EXPECT_TRUE(both->matches_day(14, 6, 5));
    EXPECT_FALSE(both->matches_day(14, 6, 2));
    // Only the weekday restricted: the day of month does not widen it.
    auto wd = parse_cron("0 0 * * FRI");
    ASSERT_TRUE(wd);
    EXPECT_FALSE(wd->matches_day(13, 6, 2));
}

TEST(Cron, RejectedForms) {
    for (const char* bad :
         {"", "* * * *", "* * * * * *", "60 * * * *", "* 24 * * *", "* * 0 * *", "* * 32 * *",
          "* * * 13 *", "* * * * 8", "*/0 * * * *", "5-1 * * * *", "a * * * *", "* * * FOO *",
          "1,,2 * * * *", "-1 * * * *", "1- * * * *"}) {
        EXPECT_FALSE(parse_cron(bad)) << '"' << bad << '"';
    }
}

TEST(Timing, NextRunPerKind) {
    // Monday 2026-06-15 10:00 UTC = 12:00 in Berlin (CEST) = 19:00 in Tokyo.
    const auto now = utc(2026, 6, 15, 10, 0);
    struct Case {
        const char* kind;
        const char* expr;
        const char* zone;
        std::int64_t expected;
        std::int64_t after = 0; // asked at `now` unless given
    } cases[] = {
        {"ONCE", "2026-06-20T08:15", "Europe/Berlin", utc(2026, 6, 20, 6, 15)},
        {"INTERVAL", "every 5 minutes", "UTC", now + 5 * 60000},
        {"INTERVAL", "every 2 hours", "Asia/Tokyo", now + 2 * 3600000},
        {"INTERVAL", "every 3 seconds", "UTC", now + 3000},
        {"INTERVAL", "1 day", "UTC", now + 86400000},
        {"INTERVAL", "hourly", "UTC", now + 3600000},
        {"DAILY", "09:00", "Asia/Tokyo", utc(2026, 6, 16, 0, 0)},
        {"DAILY", "13:30", "Europe/Berlin", utc(2026, 6, 15, 11, 30)},
        {"DAILY", "12:00", "Europe/Berlin", utc(2026, 6, 16, 10, 0)}, // exactly now: the next one
        {"WEEKLY", "MON 09:00", "UTC", utc(2026, 6, 22, 9, 0)},
        {"WEEKLY", "wed 07:45", "America/New_York", utc(2026, 6, 17, 11, 45)},
        {"MONTHLY", "1 09:00", "UTC", utc(2026, 7, 1, 9, 0)},
        {"MONTHLY", "31 00:00", "UTC", utc(2026, 7, 31, 0, 0)}, // June has no 31st
        {"CRON", "0 9 * * MON", "UTC", utc(2026, 6, 22, 9, 0)},
        {"CRON", "*/15 * * * *", "UTC", utc(2026, 6, 15, 10, 15)},
        {"CRON", "0 0 29 2 *", "UTC", utc(2028, 2, 29, 0, 0)},
        // 2100 is no leap year: from 2097 the next February 29 is in 2104.
        {"CRON", "0 0 29 2 *", "UTC", utc(2104, 2, 29, 0, 0), utc(2097, 1, 1, 0, 0)},
        // A day field starting with * is unrestricted (Vixie): odd days that are Mondays...
        {"CRON", "0 0 */2 * MON", "UTC", utc(2026, 6, 29, 0, 0)},
        {"CRON", "0 0 13 * */3", "UTC", utc(2026, 9, 13, 0, 0)}, // the 13th on a Sunday
        // ...while a range with a step restricts it, so either field may match.
        {"CRON", "0 0 1-31/2 * MON", "UTC", utc(2026, 6, 17, 0, 0)},
        // ? stands for *; N/step runs from N to the field's end.
        {"CRON", "0 9 ? * MON", "UTC", utc(2026, 6, 22, 9, 0)},
        {"CRON", "0 10/6 * * *", "UTC", utc(2026, 6, 15, 16, 0)},
        // Lord Howe's clocks move 30 minutes, from 02:00 to 02:30 on 2027-10-03 (15:30 UTC):
        // 02:00 runs at 02:30 and 02:20 at 02:50, and 02:40, a real time, runs between them.
        {"CRON", "*/20 2 * * *", "Australia/Lord_Howe", utc(2027, 10, 2, 15, 30),
         utc(2027, 10, 2, 3, 0)},
        {"CRON", "*/20 2 * * *", "Australia/Lord_Howe", utc(2027, 10, 2, 15, 40),
         utc(2027, 10, 2, 15, 30)},
        {"CRON", "*/20 2 * * *", "Australia/Lord_Howe", utc(2027, 10, 2, 15, 50),
         utc(2027, 10, 2, 15, 40)},
        {"CRON", "*/20 2 * * *", "Australia/Lord_Howe", utc(2027, 10, 3, 15, 0),
         utc(2027, 10, 2, 15, 50)},
        // Berlin's repeated autumn hour (02:00-03:00 twice) runs at its first pass only: after
        // 02:45 summer time the next run is 03:00 winter time, an hour later.
        {"CRON", "*/15 * * * *", "Europe/Berlin", utc(2026, 10, 25, 2, 0),
         utc(2026, 10, 25, 0, 45)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(next(c.kind, c.expr, c.zone, c.after ? c.after : now), c.expected)
            << c.kind << " " << c.expr << " " << c.zone;
    }
}

TEST(Timing, RejectsBadInput) {
    struct Case {
        const char* kind;
        const char* expr;
        const char* zone;
        const char* error_part;
    } cases[] = {
        {"HOURLY", "09:00", "UTC", "Unknown schedule kind"},
        {"daily", "09:00", "UTC", "Unknown schedule kind"},
        {"DAILY", "09:00", "Mars/Olympus", "Unknown time zone"},
        {"DAILY", "09:00", "", "Time zone is required"},
        {"DAILY", "9", "UTC", "HH:MM"},
        {"DAILY", "24:00", "UTC", "HH:MM"},
        {"WEEKLY", "FUNDAY 09:00", "UTC", "MON 09:00"},
        {"MONTHLY", "32 09:00", "UTC", "1 to 31"},
        {"MONTHLY", "0 09:00", "UTC", "1 to 31"},
        {"INTERVAL", "every 0 minutes", "UTC", "at least 1"},
        {"INTERVAL", "every five minutes", "UTC", "every 5 minutes"},
        {"INTERVAL", "every 5 fortnights", "UTC", "every 5 minutes"},
        {"ONCE", "2026-02-30T10:00", "UTC", "YYYY-MM-DD"},
        {"ONCE", "tomorrow", "UTC", "YYYY-MM-DD"},
        {"CRON", "0 9 * *", "UTC", "5 fields"},
        {"CRON", "61 9 * * *", "UTC", "minute"},
        {"CRON", "0 0 30 2 *", "UTC", "never matches"},
    };
    for (const auto& c : cases) {
        auto t = parse_timing(c.kind, c.expr, c.zone);
        ASSERT_FALSE(t) << c.kind << " " << c.expr;
        EXPECT_NE(t.error().find(c.error_part), std::string::npos) << t.error();
    }
}

// Berlin leaves CET (+1) for CEST (+2) at 2026-03-29 02:00 local, and returns at
// 2026-10-25 03:00 local: 02:30 does not exist in spring and happens twice in autumn.
TEST(Timing, DailyAcrossDaylightSavingChanges) {
    const std::string zone = "Europe/Berlin";
    // The day before spring: 02:30 CET.
    EXPECT_EQ(next("DAILY", "02:30", zone, utc(2026, 3, 27, 12, 0)), utc(2026, 3, 28, 1, 30));
    // Spring day: 02:30 is skipped by the clock and runs as 03:30 CEST, once.
    const auto spring = next("DAILY", "02:30", zone, utc(2026, 3, 28, 12, 0));
    EXPECT_EQ(spring, utc(2026, 3, 29, 1, 30));
    // After that run the next one is the following day's 02:30 CEST.
    EXPECT_EQ(next("DAILY", "02:30", zone, spring), utc(2026, 3, 30, 0, 30));
    // Autumn day: 02:30 happens twice; it runs at the first (CEST) and not again that day.
    const auto autumn = next("DAILY", "02:30", zone, utc(2026, 10, 24, 12, 0));
    EXPECT_EQ(autumn, utc(2026, 10, 25, 0, 30));
    EXPECT_EQ(next("DAILY", "02:30", zone, autumn), utc(2026, 10, 26, 1, 30));
}

TEST(Timing, IntervalIsElapsedTimeAcrossDaylightSaving) {
    auto t = parse_timing("INTERVAL", "every 1 hours", "Europe/Berlin");
    ASSERT_TRUE(t);
    // 01:30 CET; one hour later the wall clock shows 03:30 CEST.
    const auto start = utc(2026, 3, 29, 0, 30);
    EXPECT_EQ(next_run(*t, start), start + 3600000);
    // Autumn: 02:30 CEST, then 02:30 CET an hour later.
    const auto fall = utc(2026, 10, 25, 0, 30);
    EXPECT_EQ(next_run(*t, fall), fall + 3600000);
}

TEST(Timing, IntervalSkipsMissedSlots) {
    auto t = parse_timing("INTERVAL", "every 10 minutes", "UTC");
    ASSERT_TRUE(t);
    const auto due = utc(2026, 1, 1, 0, 0);
    EXPECT_EQ(next_interval(*t, due, due), due + 600000);
    EXPECT_EQ(next_interval(*t, due, due + 25 * 60000), due + 30 * 60000)
        << "runs missed while down are not made up";
}

TEST(Timing, CronInAZone) {
    // 09:00 on weekdays in Tokyo, asked on Friday 2026-06-19 at 01:00 UTC (10:00 Tokyo):
    // the next is Monday 09:00 Tokyo = Monday 00:00 UTC.
    EXPECT_EQ(next("CRON", "0 9 * * MON-FRI", "Asia/Tokyo", utc(2026, 6, 19, 1, 0)),
              utc(2026, 6, 22, 0, 0));
    // The spring gap: 02:30 every day in Berlin runs at 03:30 CEST on the change day.
    EXPECT_EQ(next("CRON", "30 2 * * *", "Europe/Berlin", utc(2026, 3, 28, 12, 0)),
              utc(2026, 3, 29, 1, 30));
}

} // namespace
} // namespace orvex::schedules
