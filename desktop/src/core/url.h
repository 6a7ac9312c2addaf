// The one URL splitter of the shell: an address taken apart into views of the text, without
// judging the parts. Each user keeps its own rules on top (the capability's origin check, the
// window's normalising, the health probe's http-only target, the scheme's request path).
#pragma once

#include <optional>
#include <string_view>

namespace orvex {

struct UrlParts {
    std::string_view scheme;       // as written, not lowercased
    std::string_view after_scheme; // everything after "scheme:"
    bool has_authority = false;    // "//" follows the scheme
    bool has_userinfo = false;
    std::string_view userinfo; // before the last '@' of the authority
    std::string_view host;     // "[::1]" keeps its brackets
    bool has_port = false;
    std::string_view port;     // as written; empty for "host:"
    std::string_view rest;     // after the authority: path, query and fragment
    std::string_view path;     // up to '?' or '#'
    std::string_view query;    // from '?' (included) up to '#'
    std::string_view fragment; // from '#' (included)
};

// None when the text has no scheme (a letter, then letters, digits, '+', '-' or '.', then ':').
// With "//" after the scheme the authority runs to the first '/', '?' or '#'; its port follows
// the last ':' that no ']' follows.
std::optional<UrlParts> split_url(std::string_view text);

} // namespace orvex
