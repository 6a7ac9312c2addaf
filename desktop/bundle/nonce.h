// Nonces for the content security policy: 64 bits from the operating system's random source.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace orvex::bundle {

using NonceSource = std::function<std::uint64_t()>;
// Fills the buffer from a random source; false when the source failed.
using RandomFill = std::function<bool(std::span<std::uint8_t>)>;

// A nonce from `fill`. A failing source is fatal ("failed to get random bytes"): a page must
// never leave with its placeholder in place or a guessable nonce.
std::uint64_t nonce_from(const RandomFill& fill);

// A nonce from getrandom(2).
std::uint64_t os_nonce();

} // namespace orvex::bundle
