/*
 * Parses a schedule's kind, expression and time zone into a Timing and works out when it runs
 * next. Each expression form has its own helper: intervals become a period in milliseconds, a
 * one-off date becomes seconds of local wall time, and daily, weekly and monthly forms are
 * rewritten as five-field cron text for parse_cron. Calendar runs are found by walking local days
 * in the zone, trying each matching hour and minute and converting it to an instant, so DST gaps
 * and overlaps follow the header's rules. A calendar that matches no date within the search window
 * is refused at parse time.
 */
#include "schedules/timing.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <map>
#include <vector>

#include <date/tz.h>

namespace orvex::schedules {
namespace {

using namespace std::chrono;

// Characters go through unsigned char because std::toupper on a negative char value is undefined.
std::string upper(std::string_view s) {
    std::string out(s);
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return std::toupper(c); });
    return out;
}

// Splits on any run of whitespace, so leading, trailing or repeated spaces yield no empty words.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
            ++i;
        auto start = i;
        while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i])))
            ++i;
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

std::optional<int> number(std::string_view s) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be digits with an optional leading minus; a leading plus, a space, empty
    // text or a value too large for int all give nullopt.
    if (ec != std::errc{} || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// "HH:MM" → minutes and hours as cron fields.
std::expected<std::pair<int, int>, std::string> clock_time(std::string_view s) {
    // The pair holds the hour first and the minute second. The hour may have one or two digits
    // ("9:00" passes), but the check below demands exactly two minute digits.
    auto colon = s.find(':');
    if (colon == std::string_view::npos) return std::unexpected("Time must be HH:MM");
    auto h = number(s.substr(0, colon));
    auto m = number(s.substr(colon + 1));
    if (!h || !m || *h < 0 || *h > 23 || *m < 0 || *m > 59 || s.size() - colon != 3) {
        return std::unexpected("Time must be HH:MM");
    }
    return std::pair{*h, *m};
}

std::expected<std::int64_t, std::string> interval_ms(std::string_view expr) {
    static const std::map<std::string, std::int64_t> kUnits{
        {"SECOND", 1000}, {"MINUTE", 60000}, {"HOUR", 3600000}, {"DAY", 86400000}};
    static const std::map<std::string, std::int64_t> kWords{
        {"HOURLY", 3600000}, {"DAILY", 86400000}, {"WEEKLY", 7 * 86400000LL}};
    auto w = words(expr);
    // A single keyword such as "daily" needs no count or unit.
    if (w.size() == 1 && kWords.contains(upper(w[0]))) return kWords.at(upper(w[0]));
    // The leading "every" is optional, so "5 minutes" reads the same as "every 5 minutes".
    if (!w.empty() && upper(w[0]) == "EVERY") w.erase(w.begin());
    const auto bad = std::unexpected(std::string("Interval must read like \"every 5 minutes\""));
    if (w.size() != 2) return bad;
    auto n = number(w[0]);
    auto unit = upper(w[1]);
    // Dropping a trailing S makes singular and plural agree: "every 5 minutes" gives MINUTE and 5
    // × 60000 = 300000 ms.
    if (unit.ends_with('S')) unit.pop_back();
    if (!n || !kUnits.contains(unit)) return bad;
    if (*n < 1) return std::unexpected(std::string("Interval must be at least 1"));
    // The int count is multiplied by an int64 unit, so large counts do not overflow int.
    return *n * kUnits.at(unit);
}

std::expected<std::int64_t, std::string> once_local(std::string_view expr) {
    // YYYY-MM-DDTHH:MM with an optional :SS.
    const auto bad = std::unexpected(std::string("Date and time must read YYYY-MM-DDTHH:MM"));
    // 16 characters for HH:MM, 19 with seconds; the date and time may be split by 'T' or a space.
    if (expr.size() != 16 && expr.size() != 19) return bad;
    if (expr[4] != '-' || expr[7] != '-' || (expr[10] != 'T' && expr[10] != ' ')) return bad;
    auto y = number(expr.substr(0, 4));
    auto mo = number(expr.substr(5, 2));
    auto d = number(expr.substr(8, 2));
    auto hm = clock_time(expr.substr(11, 5));
    auto sec =
        expr.size() == 19 && expr[16] == ':' ? number(expr.substr(17, 2)) : std::optional<int>(0);
    if (!y || !mo || !d || !hm || !sec || *sec > 59) return bad;
    date::year_month_day ymd{date::year{*y}, date::month(static_cast<unsigned>(*mo)),
                             date::day(static_cast<unsigned>(*d))};
    // Catches dates such as 2026-02-30 that each field passes on its own.
    if (!ymd.ok()) return bad;
    // The result is wall time in no zone; next_run applies the zone only when an instant is
    // needed, so the header's gap and overlap rules still hold.
    auto local = date::local_days(ymd) + hours(hm->first) + minutes(hm->second) + seconds(*sec);
    return local.time_since_epoch().count();
}

std::expected<CronSpec, std::string> calendar(Kind kind, std::string_view expr) {
    auto w = words(expr);
    std::string cron;
    auto with_time = [&](std::string_view time,
                         std::string_view days) -> std::expected<std::string, std::string> {
        auto hm = clock_time(time);
        if (!hm) return std::unexpected(hm.error());
        return std::to_string(hm->second) + " " + std::to_string(hm->first) + " " +
               std::string(days);
    };
    // CRON expressions pass through as written; the other kinds overwrite this with the cron text
    // they build.
    std::expected<std::string, std::string> built = std::string(expr);
    // Daily "09:00" becomes "0 9 * * *", weekly "mon 09:00" becomes "0 9 * * MON" and monthly "15
    // 09:00" becomes "0 9 15 * *", minutes first as cron expects.
    if (kind == Kind::Daily) {
        built =
            w.size() == 1 ? with_time(w[0], "* * *") : std::unexpected("Daily time must be HH:MM");
    } else if (kind == Kind::Weekly) {
        static const std::vector<std::string> kDays{"SUN", "MON", "TUE", "WED",
                                                    "THU", "FRI", "SAT"};
        // Day names match in any case, but only as these three-letter names.
        if (w.size() != 2 || std::ranges::find(kDays, upper(w[0])) == kDays.end()) {
            return std::unexpected("Weekly schedule must read like \"MON 09:00\"");
        }
        built = with_time(w[1], "* * " + upper(w[0]));
    } else if (kind == Kind::Monthly) {
        auto day = w.size() == 2 ? number(w[0]) : std::nullopt;
        if (!day || *day < 1 || *day > 31) {
            return std::unexpected(
                "Monthly schedule must read like \"15 09:00\" with a day from 1 to 31");
        }
        built = with_time(w[1], std::to_string(*day) + " * *");
    }
    if (!built) return std::unexpected(built.error());
    return parse_cron(*built);
}

// Local wall time → instant, with the gap and overlap rules of the header.
sys_seconds to_instant(const date::time_zone* zone, date::local_seconds local) {
    // `first` is the offset before a gap and the earlier of two in an overlap.
    auto info = zone->get_info(local);
    // Subtracting the offset in force before a gap moves a skipped time forward by the gap's
    // length: with a one-hour gap at 02:00, 02:30 maps to the same instant as 03:30 after the
    // change.
    return sys_seconds{local.time_since_epoch() - info.first.offset};
}

// The earliest instant after `after` that one local day's matching times give. A time the
// clock skipped runs later than its wall-clock neighbours (02:20 in a 02:00-02:30 gap runs at
// 02:50, after 02:40), so the candidates are compared as instants; past the first one only the
// next few wall hours can still be earlier.
std::optional<sys_seconds> earliest_on(const Timing& t, date::local_days day, sys_seconds after) {
    date::year_month_day ymd{day};
    // c_encoding counts Sunday as 0; that is the weekday number passed to matches_day.
    const auto wd = date::weekday{day}.c_encoding();
    if (!t.calendar.matches_day(static_cast<unsigned>(ymd.day()),
                                static_cast<unsigned>(ymd.month()), wd)) {
        return std::nullopt;
    }
    std::optional<sys_seconds> best;
    std::optional<date::local_seconds> first_local;
    for (unsigned h = 0; h < 24; ++h) {
        if (!t.calendar.hours.test(h)) continue;
        for (unsigned m = 0; m < 60; ++m) {
            if (!t.calendar.minutes.test(m)) continue;
            const auto local = date::local_seconds{day} + hours(h) + minutes(m);
            // Only times within three wall hours of the first accepted one are tried; past that,
            // the earliest found is returned.
            if (first_local && local > *first_local + hours(3)) return best;
            const auto at = to_instant(t.zone, local);
            // Candidates at or before `after` are skipped, which makes the result strictly later;
            // ties keep the one found first.
            if (at <= after || (best && at >= *best)) continue;
            best = at;
            if (!first_local) first_local = local;
        }
    }
    return best;
}

// Eight years and a bit: the longest wait between two February 29ths (2096 to 2104).
constexpr int kSearchDays = 366 * 8 + 2;

std::optional<std::int64_t> next_calendar(const Timing& t, std::int64_t after_ms) {
    // Milliseconds are truncated to whole seconds. Calendar runs fall on whole minutes, so with
    // after_ms 60500 a run at 60 s is still excluded, as it should be.
    const sys_seconds after{duration_cast<seconds>(milliseconds(after_ms))};
    // The search starts on the local date of `after` in the schedule's zone, so a later run on
    // that same day can be found.
    auto day = date::floor<date::days>(t.zone->to_local(after));
    for (int i = 0; i < kSearchDays; ++i, day += date::days{1}) {
        auto found = earliest_on(t, day, after);
        if (!found) continue;
        // A skipped time late in the day may run after the next day's first times.
        if (auto next = earliest_on(t, day + date::days{1}, after); next && *next < *found)
            found = next;
        return duration_cast<milliseconds>(found->time_since_epoch()).count();
    }
    // No match in kSearchDays days means the calendar never runs.
    return std::nullopt;
}

} // namespace

std::optional<Kind> parse_kind(std::string_view name) {
    static const std::map<std::string, Kind> kKinds{
        {"ONCE", Kind::Once},     {"INTERVAL", Kind::Interval}, {"DAILY", Kind::Daily},
        {"WEEKLY", Kind::Weekly}, {"MONTHLY", Kind::Monthly},   {"CRON", Kind::Cron}};
    // Lookup is exact, so only upper-case names match and "daily" is unknown.
    auto it = kKinds.find(std::string(name));
    if (it == kKinds.end()) return std::nullopt;
    return it->second;
}

std::expected<const date::time_zone*, std::string> find_zone(const std::string& name) {
    if (name.empty()) return std::unexpected(std::string("Time zone is required"));
    try {
        // An unknown name makes locate_zone throw, and the catch turns that into an error message.
        return date::locate_zone(name);
    } catch (const std::exception&) {
        return std::unexpected("Unknown time zone \"" + name + "\"");
    }
}

std::expected<Timing, std::string> parse_timing(std::string_view kind, std::string_view expression,
                                                const std::string& zone) {
    auto k = parse_kind(kind);
    if (!k) {
        return std::unexpected("Unknown schedule kind \"" + std::string(kind) +
                               "\" (expected ONCE, INTERVAL, DAILY, WEEKLY, MONTHLY or CRON)");
    }
    auto z = find_zone(zone);
    if (!z) return std::unexpected(z.error());
    Timing t;
    t.kind = *k;
    t.zone = *z;
    if (*k == Kind::Interval) {
        auto ms = interval_ms(expression);
        if (!ms) return std::unexpected(ms.error());
        t.period_ms = *ms;
    } else if (*k == Kind::Once) {
        auto local = once_local(expression);
        if (!local) return std::unexpected(local.error());
        t.once_local_s = *local;
    } else {
        auto cal = calendar(*k, expression);
        if (!cal) return std::unexpected(cal.error());
        t.calendar = *cal;
        // Searching from the epoch proves the calendar matches some date: "0 0 30 2 *" finds none
        // in the window and is refused.
        if (!next_calendar(t, 0))
            return std::unexpected(std::string("Cron expression never matches a date"));
    }
    return t;
}

std::optional<std::int64_t> next_run(const Timing& t, std::int64_t after_ms) {
    switch (t.kind) {
    case Kind::Interval:
        // No alignment is done here; after a run, next_interval keeps later runs on the cadence.
        return after_ms + t.period_ms;
    case Kind::Once: {
        // ONCE ignores after_ms, so the instant returned may already be past.
        auto at = to_instant(t.zone, date::local_seconds{seconds(t.once_local_s)});
        return duration_cast<milliseconds>(at.time_since_epoch()).count();
    }
    default:
        return next_calendar(t, after_ms);
    }
}

std::int64_t next_interval(const Timing& t, std::int64_t due_ms, std::int64_t now_ms) {
    if (now_ms < due_ms) return due_ms + t.period_ms;
    // Skips every slot at or before now: with due 1000, period 300 and now 1700, the step count is
    // 700 / 300 + 1 = 3, giving 1900. If now equals due, the result is due + period. period_ms
    // must be nonzero; parse_timing sets at least 1000 for INTERVAL.
    return due_ms + ((now_ms - due_ms) / t.period_ms + 1) * t.period_ms;
}

} // namespace orvex::schedules
