/*
 * Shared helpers that turn body parse errors, store failures and domain faults into HTTP answers,
 * logging server-side detail through spdlog instead of sending it.
 */
#include "http/answers.h"

#include <spdlog/spdlog.h>

#include "util/json_body.h"

namespace orvex::http {

std::expected<nlohmann::json, Response> read_json_object(const Request& req) {
    auto body = parse_json_object(req.body);
    // The parser's own error text becomes the 400 message.
    if (!body) return std::unexpected(Response::error(400, body.error()));
    return std::move(*body);
}

Response storage_failure(std::string_view what, std::string_view cause) {
    // When the cause is empty or repeats `what`, only `what` is logged, which avoids lines such as
    // "X: X".
    if (cause.empty() || cause == what) {
        spdlog::error("{}", what);
    } else {
        spdlog::error("{}: {}", what, cause);
    }
    return Response::error(500, what);
}

int fault_status(Fault::Kind kind) {
    switch (kind) {
    case Fault::Kind::invalid:
        return 400;
    case Fault::Kind::unauthorized:
        return 401;
    case Fault::Kind::not_found:
        return 404;
    case Fault::Kind::conflict:
        return 409;
    case Fault::Kind::unprocessable:
        return 422;
    case Fault::Kind::upstream:
        return 502;
    case Fault::Kind::failed:
        return 500;
    }
    // Reached only for a value outside the named kinds, such as one cast from an integer; it is
    // answered as 500.
    return 500;
}

Response fault_response(const Fault& fault, std::string_view failure_text) {
    // A failed fault's message goes only to the log when failure_text is given; otherwise the
    // message itself becomes the answer text.
    if (fault.kind == Fault::Kind::failed) {
        return failure_text.empty() ? storage_failure(fault.message)
                                    : storage_failure(failure_text, fault.message);
    }
    return Response::error(fault_status(fault.kind), fault.message);
}

} // namespace orvex::http
