/*
 * One GET route lists approvals, refusing unknown status values and clamping the limit before the
 * repository reads.
 */
#include "approvals/approvals_routes.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "http/answers.h"

namespace orvex {
namespace {

using http::Access;
using http::Request;
using http::Response;

Response list(store::ApprovalsRepo& repo, const Request& req) {
    const auto status = req.query_value("status");
    // The empty string in the set lets an absent status through, which lists every status.
    static const std::set<std::string> known{"", "pending", "approved", "rejected"};
    if (!known.contains(status)) {
        return Response::error(400, "status must be pending, approved or rejected");
    }
    std::int64_t limit = 100;
    const auto text = req.query_value("limit");
    // When from_chars fails it leaves limit unchanged, so unparsable text keeps 100. The clamp
    // then maps "5000" to 1000 and "0" to 1.
    if (!text.empty()) std::from_chars(text.data(), text.data() + text.size(), limit);
    auto approvals = repo.list(status, std::clamp<std::int64_t>(limit, 1, 1000));
    if (!approvals) return http::storage_failure("Could not read approvals", approvals.error());
    return Response::json(200, {{"approvals", *approvals}});
}

} // namespace

void add_approvals_routes(http::Router& router, store::ApprovalsRepo& approvals) {
    router.add("GET", "/api/orvex/approvals", Access::User,
               [&approvals](Request& q) { return list(approvals, q); });
}

} // namespace orvex
