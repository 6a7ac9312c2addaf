// The embedded console as the build step emits it: Brotli-compressed files under a perfect
// hash of their keys ("/index.html", "/assets/x.js"), plus the content-security-policy hashes
// of the shell's injected scripts and of each page's inline scripts and styles.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "bundle/perfect_hash.h"

namespace orvex::bundle {

struct CspHash {
    bool script = true;     // false: a style hash
    std::string_view value; // "'sha256-...'"
};

struct Entry {
    std::string_view key;
    std::string_view brotli;
    std::span<const CspHash> hashes;
};

struct Table {
    std::span<const Entry> entries;               // indexed by the perfect hash
    std::span<const std::uint32_t> displacements; // one seed per bucket
    std::span<const std::string_view> script_hashes;

    const Entry* find(std::string_view key) const {
        if (entries.empty() || displacements.empty()) return nullptr;
        const auto bucket = key_hash(key, 0) % displacements.size();
        const Entry& e = entries[key_hash(key, displacements[bucket]) % entries.size()];
        return e.key == key ? &e : nullptr;
    }
};

// The console compiled into the program (from ../dist, or the fixture until the console exists).
const Table& embedded_console();

} // namespace orvex::bundle
