/*
 * Parses five-field cron text into bit sets of allowed minutes, hours, days, months and weekdays.
 * parse_cron splits the text on whitespace and parse_field splits each field on commas. add_item
 * expands each item into values using that field's bounds and names from kFields, and those values
 * are then set as bits. matches_day applies the day-of-month versus day-of-week rule, using flags
 * that record whether each day field was restricted.
 */
#include "schedules/cron.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <optional>
#include <vector>

namespace orvex::schedules {
namespace {

struct Field {
    const char* name;
    int lo;
    int hi;
    // names_base is the value of names[0]: 1 for months, so JAN reads as 1, and 0 for weekdays, so
    // SUN reads as 0.
    const char* const* names; // names[i] stands for lo + i when names_base is 0
    int names_count;
    int names_base;
};

constexpr const char* kMonthNames[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                       "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr const char* kDayNames[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};

// Day of week accepts 7 for Sunday as well as 0.
constexpr std::array<Field, 5> kFields{{{"minute", 0, 59, nullptr, 0, 0},
                                        {"hour", 0, 23, nullptr, 0, 0},
                                        {"day of month", 1, 31, nullptr, 0, 0},
                                        {"month", 1, 12, kMonthNames, 12, 1},
                                        {"day of week", 0, 7, kDayNames, 7, 0}}};

std::optional<int> read_value(std::string_view s, const Field& f) {
    if (s.empty()) return std::nullopt;
    // A leading letter means a name, matched case-insensitively, so "mon" gives 1; a field without
    // names rejects any letters.
    if (std::isalpha(static_cast<unsigned char>(s.front()))) {
        std::string upper(s);
        std::ranges::transform(upper, upper.begin(),
                               [](unsigned char c) { return std::toupper(c); });
        for (int i = 0; i < f.names_count; ++i) {
            if (upper == f.names[i]) return f.names_base + i;
        }
        return std::nullopt;
    }
    int v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be a number, so "5x" fails; a value outside the field's range is left
    // for the caller to reject.
    if (ec != std::errc{} || ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        auto pos = s.find(sep, start);
        // Empty items are kept, so "1,,2" or a trailing comma yields an empty item, which
        // read_value then rejects.
        out.push_back(s.substr(start, pos == std::string_view::npos ? s.npos : pos - start));
        if (pos == std::string_view::npos) return out;
        start = pos + 1;
    }
}

// One list item: "*", "v", "a-b", each optionally "/step".
std::expected<void, std::string> add_item(std::string_view item, const Field& f,
                                          std::vector<int>& out) {
    const auto bad = [&] {
        return std::unexpected("invalid " + std::string(f.name) + " field \"" + std::string(item) +
                               "\"");
    };
    int step = 1;
    auto slash = item.find('/');
    auto range = item.substr(0, slash);
    if (slash != std::string_view::npos) {
        // The step is read through a field with no names, so only digits are accepted. A zero step
        // is rejected because it would never advance the loop below.
        auto s = read_value(item.substr(slash + 1), Field{f.name, 1, 1000, nullptr, 0, 0});
        if (!s || *s < 1) return bad();
        step = *s;
    }
    int lo = f.lo;
    int hi = f.hi;
    if (range != "*" && range != "?") {
        auto dash = range.find('-');
        auto a = read_value(range.substr(0, dash), f);
        if (!a) return bad();
        lo = *a;
        // A single value with a step runs up to the field's top, so minute "5/15" gives 5, 20, 35
        // and 50, while a plain "5" gives only 5.
        hi = slash != std::string_view::npos && dash == std::string_view::npos ? f.hi : *a;
        if (dash != std::string_view::npos) {
            auto b = read_value(range.substr(dash + 1), f);
            if (!b) return bad();
            hi = *b;
        }
    }
    // Catches values outside the field and reversed ranges such as "10-5".
    if (lo < f.lo || hi > f.hi || lo > hi) return bad();
    // Steps count from lo, so "1-10/4" gives 1, 5 and 9.
    for (int v = lo; v <= hi; v += step)
        out.push_back(v);
    return {};
}

std::expected<std::vector<int>, std::string> parse_field(std::string_view text, const Field& f) {
    std::vector<int> values;
    for (auto item : split(text, ',')) {
        if (auto ok = add_item(item, f, values); !ok) return std::unexpected(ok.error());
    }
    return values;
}

bool unrestricted(std::string_view field) {
    return field.starts_with('*') || field.starts_with('?');
}

} // namespace

bool CronSpec::matches_day(unsigned day, unsigned month, unsigned weekday) const {
    if (!months.test(month)) return false;
    const bool dom = days.test(day);
    const bool dow = weekdays.test(weekday);
    // When both fields are restricted, either may match: "0 0 1 * MON" fires on the first of the
    // month and on every Monday. Otherwise both bits must be set.
    if (days_restricted && weekdays_restricted) return dom || dow;
    return dom && dow;
}

std::expected<CronSpec, std::string> parse_cron(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t i = 0;
    while (i < text.size()) {
        // Runs of any whitespace separate fields, and leading or trailing blanks produce no empty
        // field.
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        auto start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        if (i > start) parts.push_back(text.substr(start, i - start));
    }
    if (parts.size() != 5) {
        return std::unexpected(
            "Cron expression must have 5 fields (minute hour day month weekday)");
    }
    CronSpec spec;
    for (std::size_t k = 0; k < 5; ++k) {
        auto values = parse_field(parts[k], kFields[k]);
        if (!values) return std::unexpected("Cron expression has an " + values.error());
        for (int v : *values) {
            switch (k) {
            case 0:
                spec.minutes.set(static_cast<std::size_t>(v));
                break;
            case 1:
                spec.hours.set(static_cast<std::size_t>(v));
                break;
            case 2:
                spec.days.set(static_cast<std::size_t>(v));
                break;
            case 3:
                spec.months.set(static_cast<std::size_t>(v));
                break;
            default:
                // The modulo lets the 7 accepted by kFields land on bit 0 of the 7-bit set.
                spec.weekdays.set(static_cast<std::size_t>(v % 7));
                break;
            }
        }
    }
    // As in Vixie cron, a day field that starts with * (or ?) counts as unrestricted, */2 too.
    spec.days_restricted = !unrestricted(parts[2]);
    spec.weekdays_restricted = !unrestricted(parts[4]);
    return spec;
}

} // namespace orvex::schedules
