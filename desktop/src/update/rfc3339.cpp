/*
 * Validates a date-time of the form yyyy-mm-ddThh:mm:ss, with an optional fraction and a Z or
 * ±hh:mm offset, and rejects anything after it. A Cursor consumes the text from the front; each
 * field is read with an exact digit count and then range-checked, the day against that month's
 * length in that year. The error names the first part that is wrong.
 */
#include "update/rfc3339.h"

namespace orvex::update {
namespace {

class Cursor {
public:
    explicit Cursor(std::string_view s) : s_(s) {}
    bool at_end() const { return s_.empty(); }
    // '\0' at the end matches none of the characters the callers test, so running out of text
    // fails the next check instead of indexing an empty view.
    char peek() const { return s_.empty() ? '\0' : s_[0]; }
    void skip() { s_.remove_prefix(1); }

    // Exactly `digits` ASCII digits, as a number.
    std::expected<int, std::string> number(int digits, std::string_view what) {
        int value = 0;
        for (int i = 0; i < digits; ++i) {
            if (s_.empty() || s_[0] < '0' || s_[0] > '9')
                return std::unexpected("expected the " + std::string(what) + " as " +
                                       std::to_string(digits) + " digits");
            value = value * 10 + (s_[0] - '0');
            s_.remove_prefix(1);
        }
        return value;
    }
    std::expected<void, std::string> expect(std::string_view options, std::string_view what) {
        if (s_.empty() || options.find(s_[0]) == std::string_view::npos)
            return std::unexpected("expected " + std::string(what));
        s_.remove_prefix(1);
        return {};
    }

private:
    std::string_view s_;
};

bool is_leap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int days_in_month(int y, int m) {
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Called only after the month passed its 1..12 check. February has 29 days in 2024 and 2000
    // but 28 in 2100.
    return m == 2 && is_leap(y) ? 29 : days[m - 1];
}

std::expected<void, std::string> in_range(int value, int lo, int hi, std::string_view what) {
    if (value < lo || value > hi)
        return std::unexpected("the " + std::string(what) + " is out of range");
    return {};
}

// Evaluates expr once and returns its error unchanged from either an expected<int> or an
// expected<void>.
#define TRY(expr)                                                                                  \
    if (auto r_ = (expr); !r_) return std::unexpected(r_.error())

std::expected<void, std::string> check_offset(Cursor& c) {
    if (c.peek() == 'Z' || c.peek() == 'z') {
        c.skip();
        return {};
    }
    // "+05:30" passes; "+0530" fails at the missing ':'.
    TRY(c.expect("+-", "a time zone offset (Z, +hh:mm or -hh:mm)"));
    auto h = c.number(2, "offset hour");
    TRY(h);
    TRY(in_range(*h, 0, 23, "offset hour"));
    TRY(c.expect(":", "':' in the time zone offset"));
    auto m = c.number(2, "offset minute");
    TRY(m);
    return in_range(*m, 0, 59, "offset minute");
}

} // namespace

std::expected<void, std::string> check_rfc3339(std::string_view text) {
    Cursor c(text);
    auto year = c.number(4, "year");
    TRY(year);
    TRY(c.expect("-", "'-' after the year"));
    auto month = c.number(2, "month");
    TRY(month);
    TRY(in_range(*month, 1, 12, "month"));
    TRY(c.expect("-", "'-' after the month"));
    auto day = c.number(2, "day");
    TRY(day);
    TRY(in_range(*day, 1, days_in_month(*year, *month), "day"));
    TRY(c.expect("Tt", "'T' between date and time"));
    auto hour = c.number(2, "hour");
    TRY(hour);
    TRY(in_range(*hour, 0, 23, "hour"));
    TRY(c.expect(":", "':' after the hour"));
    auto minute = c.number(2, "minute");
    TRY(minute);
    TRY(in_range(*minute, 0, 59, "minute"));
    TRY(c.expect(":", "':' after the minute"));
    auto second = c.number(2, "second");
    TRY(second);
    TRY(in_range(*second, 0, 60, "second")); // 60: a leap second
    // A fraction needs at least one digit and may have any number of them.
    if (c.peek() == '.') {
        c.skip();
        if (c.peek() < '0' || c.peek() > '9')
            return std::unexpected("expected digits after the decimal point");
        while (c.peek() >= '0' && c.peek() <= '9')
            c.skip();
    }
    TRY(check_offset(c));
    // The offset must end the text, so a trailing space after "Z" fails.
    if (!c.at_end()) return std::unexpected("unexpected characters after the time zone offset");
    return {};
}

#undef TRY

} // namespace orvex::update
