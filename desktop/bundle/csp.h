// The content-security-policy header of an HTML page the shell serves: the configured policy
// with a fresh nonce for each placeholder in the page and the hashes of allowed inline code.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bundle/nonce.h"
#include "bundle/table.h"

namespace orvex::bundle {

inline constexpr std::string_view script_nonce_placeholder = "__DESKTOP_SCRIPT_NONCE__";
inline constexpr std::string_view style_nonce_placeholder = "__DESKTOP_STYLE_NONCE__";

// Directive name → sources, in the order of the policy text.
using Directives = std::vector<std::pair<std::string, std::vector<std::string>>>;

Directives parse_policy(std::string_view policy);
std::string write_policy(const Directives& directives);

struct SecuredPage {
    std::string html;   // placeholders replaced by their nonces
    std::string header; // Content-Security-Policy value
};

// `global_script_hashes` are the shell's injected scripts; `page_hashes` the page's own inline
// scripts and styles.
SecuredPage secure_page(std::string html, std::string_view policy,
                        std::span<const std::string_view> global_script_hashes,
                        std::span<const CspHash> page_hashes, const NonceSource& nonce);

} // namespace orvex::bundle
