#pragma once
// Time-based one-time codes (RFC 6238: HMAC-SHA1, 30 s steps, 6 digits) as authenticator apps use.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace orvex::auth {

std::string new_totp_secret(); // base32, 160 bits
std::optional<std::string> base32_decode(std::string_view text);
std::string totp_code(std::string_view secret_base32, std::int64_t unix_seconds);
// Accepts the code of the current step or one step either side (clock drift).
bool totp_verify(std::string_view secret_base32, std::string_view code, std::int64_t unix_seconds);
// The time step (unix seconds / 30) whose code `code` is, within the same drift; nullopt if none.
std::optional<std::int64_t> totp_step(std::string_view secret_base32, std::string_view code,
                                      std::int64_t unix_seconds);

// The latest time step each account has signed in with. A code works once: a step at or before
// the last one used is refused, so a code seen over a shoulder or in a log cannot be replayed.
class UsedCodeSteps {
public:
    // True (and remembered) when `step` is later than any step `user_id` used before.
    bool claim(const std::string& user_id, std::int64_t step);

private:
    std::mutex mutex_;
    std::unordered_map<std::string, std::int64_t> last_;
};
std::string totp_uri(std::string_view secret_base32, std::string_view username);

} // namespace orvex::auth
