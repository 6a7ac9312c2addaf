// The hash shared by the build-time table generator and the run-time lookup.
#pragma once

#include <cstdint>
#include <string_view>

namespace orvex::bundle {

// FNV-1a over the key, started from the seed and finished with a 64-bit mixer.
constexpr std::uint64_t key_hash(std::string_view key, std::uint64_t seed) {
    std::uint64_t h = 0xcbf29ce484222325ULL ^ (seed * 0x9E3779B97F4A7C15ULL);
    for (const char c : key) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ULL;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

} // namespace orvex::bundle
