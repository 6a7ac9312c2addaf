#pragma once
// Five-field cron expressions (minute hour day-of-month month day-of-week) with lists, ranges,
// steps and the names JAN..DEC and SUN..SAT. The same matcher serves the DAILY, WEEKLY and
// MONTHLY kinds, which are fixed cron forms.
#include <bitset>
#include <expected>
#include <string>
#include <string_view>

namespace orvex::schedules {

struct CronSpec {
    std::bitset<60> minutes;
    std::bitset<24> hours;
    std::bitset<32> days;    // 1..31
    std::bitset<13> months;  // 1..12
    std::bitset<7> weekdays; // 0 = Sunday
    // Classic rule: when both day fields are restricted, a day matches either of them. A field
    // that starts with * or ? (*/2 included) is unrestricted.
    bool days_restricted = false;
    bool weekdays_restricted = false;

    bool matches_day(unsigned day, unsigned month, unsigned weekday) const;
};

std::expected<CronSpec, std::string> parse_cron(std::string_view text);

} // namespace orvex::schedules
