#pragma once
// Field patterns ("^xoxb-[A-Za-z0-9-]+$") checked against what a user typed. A small matcher of
// our own that walks the text once with a set of states, so its stack does not grow with the
// text as std::regex's does (a long value would overflow it).
//
// Takes the common subset of ECMAScript patterns: literals and escapes, '.', classes with ranges
// and negation, \d \w \s (and their negations), groups with '|', '?:' groups, the quantifiers
// * + ? {n} {n,} {n,m}, and the anchors ^ and $.
#include <memory>
#include <optional>
#include <string_view>

namespace orvex {

class TextPattern {
public:
    // nullopt for a pattern outside the subset above, or malformed.
    static std::optional<TextPattern> compile(std::string_view pattern);
    // True when the pattern matches somewhere in text (a search, like std::regex_search).
    bool found_in(std::string_view text) const;

    struct Program;

private:
    explicit TextPattern(std::shared_ptr<const Program> program) : program_(std::move(program)) {}
    std::shared_ptr<const Program> program_;
};

} // namespace orvex
