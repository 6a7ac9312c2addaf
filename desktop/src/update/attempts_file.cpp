/*
 * Reads and writes the guard's attempts file with 128-bit timestamps. Parsing feeds nlohmann's SAX
 * events to a reader that tracks nesting depth and the current top-level key. The reader accepts
 * only an object whose attempts value is a flat array of non-negative integers, and it rejects
 * repeated top-level keys. Integers too large for 64 bits arrive as float events carrying their
 * raw text and are reparsed digit by digit. Serializing builds the compact text by hand with
 * u128_to_string, since nlohmann's numbers stop at 64 bits.
 */
#include "update/attempts_file.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

namespace orvex::update {
namespace {

std::optional<u128> parse_u128(std::string_view digits) {
    if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    constexpr u128 max = ~u128{0};
    u128 value = 0;
    for (char c : digits) {
        const auto d = static_cast<unsigned>(c - '0');
        // Checks before multiplying: value*10+d fits only if value <= (max-d)/10. Scaled to an
        // 8-bit max of 255 with d=6, the bound is (255-6)/10=24, so 24 becomes 246 but 25 is
        // refused.
        if (value > (max - d) / 10) return std::nullopt;
        value = value * 10 + d;
    }
    return value;
}

// Reads the file strictly, event by event, so that elements beyond 64 bits keep their digits.
class AttemptsReader : public nlohmann::json_sax<nlohmann::json> {
public:
    std::vector<u128> attempts;
    bool found = false;

    bool null() override { return scalar(); }
    bool boolean(bool) override { return scalar(); }
    // A negative integer inside the attempts array is refused by scalar(), so only non-negative
    // values reach the list.
    bool number_integer(number_integer_t) override { return scalar(); } // negative
    bool number_unsigned(number_unsigned_t value) override {
        if (!in_attempts()) return scalar();
        attempts.push_back(value);
        return true;
    }
    bool number_float(number_float_t, const string_t& raw) override {
        if (!in_attempts()) return scalar();
        // A fraction or exponent such as 1.5 or 1e3 fails the digits-only test, and returning
        // false stops the whole parse.
        auto value = parse_u128(raw); // digits only: an integer too large for 64 bits
        if (!value) return false;
        attempts.push_back(*value);
        return true;
    }
    bool string(string_t&) override { return scalar(); }
    // Returning false aborts sax_parse, so the whole text reads as unusable.
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return open(false); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(true); }
    bool end_array() override { return close(); }
    bool key(string_t& k) override {
        // Only keys of the top-level object are tracked; keys in nested objects are neither
        // checked for repeats nor remembered.
        if (depth_ != 1) return true;
        if (!keys_.insert(k).second) return false; // a repeated key makes the file unreadable
        current_key_ = k;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    int depth_ = 0;
    bool attempts_open_ = false;
    std::set<std::string> keys_;
    std::string current_key_;

    bool in_attempts() const { return attempts_open_ && depth_ == 2; }
    bool value_is_attempts() const { return depth_ == 1 && current_key_ == "attempts"; }
    // A scalar at the top, as the value of `attempts`, or inside the array is malformed.
    bool scalar() const { return depth_ > 0 && !value_is_attempts() && !in_attempts(); }
    bool open(bool array) {
        // A top-level array is refused; the text must be an object.
        if (depth_ == 0 && array) return false;
        if (in_attempts()) return false;
        if (value_is_attempts()) {
            if (!array) return false;
            attempts_open_ = true;
            // found is what separates an object without attempts, which parses but yields nullopt,
            // from a valid file with an empty array.
            found = true;
        }
        ++depth_;
        // The key set is reset only on entering the top-level object, so duplicate detection
        // covers that object alone.
        if (depth_ == 1) keys_.clear();
        // Clearing the key on open and close means value_is_attempts holds only for the value that
        // directly follows the attempts key.
        current_key_.clear();
        return true;
    }
    bool close() {
        --depth_;
        // Returning to depth 1 means a top-level value's container has closed, which ends the
        // attempts array if it was open.
        if (depth_ == 1) attempts_open_ = false;
        current_key_.clear();
        return true;
    }
};

} // namespace

std::string u128_to_string(u128 value) {
    std::string digits;
    do {
        // For example, 305 yields the digits 5, 0, 3, which are reversed to "305"; the do-while
        // makes zero give "0".
        digits.push_back(static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    } while (value != 0);
    std::ranges::reverse(digits);
    return digits;
}

std::optional<std::vector<u128>> parse_attempts_file(std::string_view text) {
    AttemptsReader reader;
    const bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &reader,
                                              nlohmann::json::input_format_t::json, true);
    if (!ok || !reader.found) return std::nullopt;
    return std::move(reader.attempts);
}

std::string serialize_attempts(const std::vector<u128>& attempts) {
    std::string out = "{\"attempts\":[";
    for (std::size_t i = 0; i < attempts.size(); ++i) {
        if (i > 0) out += ',';
        out += u128_to_string(attempts[i]);
    }
    out += "]}";
    return out;
}

} // namespace orvex::update
