/*
 * Turns eight random bytes into a 64-bit nonce and aborts the process when the source fails;
 * os_nonce supplies the bytes from getrandom(2).
 */
#include "bundle/nonce.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/random.h>

#include "core/logging.h"

namespace orvex::bundle {

std::uint64_t nonce_from(const RandomFill& fill) {
    std::uint8_t bytes[8] = {};
    if (!fill(bytes)) {
        orvex::log::get(orvex::log::platform).critical("failed to get random bytes");
        std::fputs("failed to get random bytes\n", stderr);
        std::abort();
    }
    std::uint64_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

std::uint64_t os_nonce() {
    return nonce_from([](std::span<std::uint8_t> out) {
        std::size_t done = 0;
        // Loops because getrandom may return fewer bytes than asked; EINTR retries, while any
        // other error or a zero return fails.
        while (done < out.size()) {
            const auto n = getrandom(out.data() + done, out.size() - done, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    });
}

} // namespace orvex::bundle
