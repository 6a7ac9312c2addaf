// What a client or the kernel hands the sign-in and owner checks: a bearer token, checked as
// sent and also signed with the key (so that its header and claims reach the JSON reader), and
// a sock_diag answer. None may fault; what passes must be what the callers rely on.
#include <sodium.h>

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "auth/jwt.h"
#include "auth/peer.h"
#include "util/ids.h"

namespace {

const std::string kKey(32, 'k');

std::string signed_token(std::string_view header, std::string_view claims) {
    const auto input = orvex::base64url_encode(std::string(header)) + "." +
                       orvex::base64url_encode(std::string(claims));
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_state st;
    crypto_auth_hmacsha256_init(&st, reinterpret_cast<const unsigned char*>(kKey.data()),
                                kKey.size());
    crypto_auth_hmacsha256_update(&st, reinterpret_cast<const unsigned char*>(input.data()),
                                  input.size());
    crypto_auth_hmacsha256_final(&st, mac);
    return input + "." +
           orvex::base64url_encode(std::string(reinterpret_cast<const char*>(mac), sizeof mac));
}

void check_token(std::string_view token) {
    auto claims = orvex::auth::jwt_verify(token, kKey, 1000);
    if (!claims) return;
    if (token.size() > orvex::auth::kMaxTokenBytes || !claims->is_object() ||
        !(*claims)["exp"].is_number_integer() || (*claims)["exp"].get<std::int64_t>() <= 1000) {
        std::abort();
    }
}

} // namespace

// First byte: 0 a token as sent, 1 header and claims (split at the first newline) signed, 2 a
// sock_diag answer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || sodium_init() < 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 3) {
    case 0:
        check_token(rest);
        break;
    case 1: {
        const auto cut = rest.find('\n');
        const auto header = cut == std::string_view::npos ? rest : rest.substr(0, cut);
        const auto claims =
            cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
        check_token(signed_token(header, claims));
        break;
    }
    default:
        (void)orvex::auth::diag_answer_uid(std::span(data + 1, size - 1), 5);
    }
    return 0;
}
