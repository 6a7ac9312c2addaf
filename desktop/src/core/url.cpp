/*
 * Splits a URL into string_view parts without validating or copying them. Every part points into
 * the text given to split_url, so that text must outlive the UrlParts. split_url checks the scheme
 * and cuts off the authority when "//" follows, then leaves the rest to split_rest.
 */
#include "core/url.h"

namespace orvex {
namespace {

bool is_alpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_scheme_char(char c) {
    return is_alpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

void split_authority(std::string_view authority, UrlParts& out) {
    // The last '@' ends the userinfo, so in "a@b@host" the userinfo is "a@b".
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        out.has_userinfo = true;
        out.userinfo = authority.substr(0, at);
        authority.remove_prefix(at + 1);
    }
    out.host = authority;
    const auto colon = authority.rfind(':');
    // A ']' after the last ':' marks an IPv6 literal without a port: "[::1]" keeps its colons in
    // the host, while "[::1]:8080" gives port 8080.
    if (colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
        out.host = authority.substr(0, colon);
        out.has_port = true;
        out.port = authority.substr(colon + 1);
    }
}

void split_rest(std::string_view rest, UrlParts& out) {
    out.rest = rest;
    // The fragment is cut first, so a '?' inside it stays there: "/p#x?y" has path /p, no query
    // and fragment #x?y.
    const auto hash = rest.find('#');
    if (hash != std::string_view::npos) {
        out.fragment = rest.substr(hash);
        rest = rest.substr(0, hash);
    }
    const auto question = rest.find('?');
    if (question != std::string_view::npos) {
        out.query = rest.substr(question);
        rest = rest.substr(0, question);
    }
    out.path = rest;
}

} // namespace

std::optional<UrlParts> split_url(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || !is_alpha(text[0])) return std::nullopt;
    for (const char c : text.substr(0, colon))
        if (!is_scheme_char(c)) return std::nullopt;
    UrlParts out;
    out.scheme = text.substr(0, colon);
    out.after_scheme = text.substr(colon + 1);
    std::string_view rest = out.after_scheme;
    if (rest.starts_with("//")) {
        out.has_authority = true;
        rest.remove_prefix(2);
        const auto end = rest.find_first_of("/?#");
        split_authority(rest.substr(0, end), out);
        // An authority with nothing after it leaves rest and path empty.
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
    }
    split_rest(rest, out);
    return out;
}

} // namespace orvex
