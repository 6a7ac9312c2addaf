#pragma once
// Why a domain operation was refused. Repositories and engines answer a kind, never an HTTP
// status; the route modules turn it into one (http::fault_response).
#include <expected>
#include <string>

namespace orvex {

struct Fault {
    enum class Kind {
        invalid,       // the input is wrong
        unauthorized,  // the token or partial sign-in is not valid
        not_found,     // nothing stored under that name
        conflict,      // the stored state does not allow it now
        unprocessable, // the input was read but its content is refused (a checksum mismatch)
        upstream,      // a server we fetch from failed
        failed,        // storage or the file system failed
    };
    Kind kind;
    std::string message;
};

template <class T> using Outcome = std::expected<T, Fault>;

} // namespace orvex
