#pragma once
// The answers every route module gives the same way: a body that is not a JSON object, a storage
// failure, and a domain refusal turned into its status.
#include <expected>
#include <string_view>

#include <nlohmann/json.hpp>

#include "http/message.h"
#include "util/fault.h"

namespace orvex::http {

// The body as a JSON object (an empty body reads as {}), or the 400 answer saying what is wrong.
std::expected<nlohmann::json, Response> read_json_object(const Request& req);

// A 500 answer carrying `what`; `cause`, the store's own text, is logged and never answered.
Response storage_failure(std::string_view what, std::string_view cause = {});

// The status of each fault kind. A `failed` one is answered as a storage failure with
// `failure_text` when given (its own message is then only logged).
int fault_status(Fault::Kind kind);
Response fault_response(const Fault& fault, std::string_view failure_text = {});

} // namespace orvex::http
