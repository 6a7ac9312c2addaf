/*
 * Builds the Content-Security-Policy for a served page. parse_policy splits the configured text
 * into ordered directives. replace_placeholders swaps each nonce placeholder in the HTML for a
 * fresh number, and extend adds those nonces and the allowed hashes to script-src or style-src.
 * write_policy then serialises the directives. secure_page runs these steps once per page,
 * replacing script placeholders before style ones, so the nonce source is called in that order.
 */
#include "bundle/csp.h"

#include <algorithm>

namespace orvex::bundle {
namespace {

// Only space, tab and newline separate words, and runs of them collapse: " a  b\n" gives {"a",
// "b"}.
std::vector<std::string> split_blank(std::string_view text) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n'))
            ++i;
        const auto end = text.find_first_of(" \t\n", i);
        const auto word = text.substr(i, end == std::string_view::npos ? text.size() - i : end - i);
        if (!word.empty()) out.emplace_back(word);
        i = end == std::string_view::npos ? text.size() : end;
    }
    return out;
}

// Replaces each placeholder by its own nonce; returns the nonces in order of replacement.
std::vector<std::uint64_t> replace_placeholders(std::string& html, std::string_view placeholder,
                                                const NonceSource& nonce) {
    std::vector<std::uint64_t> nonces;
    std::size_t at = 0;
    // The search resumes after the inserted digits, so replaced text is never rescanned. Each
    // occurrence costs one nonce call, so three placeholders give three separate nonces.
    while ((at = html.find(placeholder, at)) != std::string::npos) {
        nonces.push_back(nonce());
        const std::string text = std::to_string(nonces.back());
        html.replace(at, placeholder.size(), text);
        at += text.size();
    }
    return nonces;
}

// Returns the first directive with this name, or appends an empty one at the end. Later duplicates
// are never extended.
std::vector<std::string>& entry(Directives& d, std::string_view name) {
    const auto it = std::ranges::find_if(d, [&](const auto& e) { return e.first == name; });
    if (it != d.end()) return it->second;
    return d.emplace_back(std::string(name), std::vector<std::string>{}).second;
}

void extend(Directives& d, std::string_view name, const std::vector<std::uint64_t>& nonces,
            const std::vector<std::string_view>& hashes) {
    // With nothing to add, the directive is neither created nor given 'self'.
    if (nonces.empty() && hashes.empty()) return;
    auto& sources = entry(d, name);
    // 'self' appears at most once. For example, the policy "default-src 'none'" with script nonce
    // 7 gains "script-src 'self' 'nonce-7'".
    if (std::ranges::find(sources, "'self'") == sources.end()) sources.emplace_back("'self'");
    for (const auto n : nonces)
        sources.push_back("'nonce-" + std::to_string(n) + "'");
    for (const auto h : hashes)
        sources.emplace_back(h);
}

} // namespace

Directives parse_policy(std::string_view policy) {
    Directives out;
    std::size_t i = 0;
    // The <= lets an empty policy run one pass over an empty segment. Empty segments are skipped,
    // so "a b; ;c" yields a:{b} and c:{}.
    while (i <= policy.size()) {
        const auto end = policy.find(';', i);
        auto words = split_blank(
            policy.substr(i, end == std::string_view::npos ? policy.size() - i : end - i));
        if (!words.empty()) {
            std::string name = std::move(words.front());
            words.erase(words.begin());
            out.emplace_back(std::move(name), std::move(words));
        }
        if (end == std::string_view::npos) break;
        i = end + 1;
    }
    return out;
}

std::string write_policy(const Directives& directives) {
    std::string out;
    for (const auto& [name, sources] : directives) {
        // Directives are rejoined with "; " and single spaces, so the output spacing may differ
        // from the configured text. A directive without sources is written as its bare name.
        if (!out.empty()) out += "; ";
        out += name;
        for (const auto& s : sources)
            out += " " + s;
    }
    return out;
}

SecuredPage secure_page(std::string html, std::string_view policy,
                        std::span<const std::string_view> global_script_hashes,
                        std::span<const CspHash> page_hashes, const NonceSource& nonce) {
    // A local copy, so the page's own script hashes can be added without touching the table's
    // shared list.
    std::vector<std::string_view> script_hashes(global_script_hashes.begin(),
                                                global_script_hashes.end());
    std::vector<std::string_view> style_hashes;
    for (const auto& h : page_hashes)
        (h.script ? script_hashes : style_hashes).push_back(h.value);
    Directives d = parse_policy(policy);
    // Script placeholders are consumed before style ones, which fixes the order of calls to the
    // nonce source.
    const auto script_nonces = replace_placeholders(html, script_nonce_placeholder, nonce);
    extend(d, "script-src", script_nonces, script_hashes);
    const auto style_nonces = replace_placeholders(html, style_nonce_placeholder, nonce);
    extend(d, "style-src", style_nonces, style_hashes);
    return {std::move(html), write_policy(d)};
}

} // namespace orvex::bundle
