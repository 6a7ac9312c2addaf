// The approvals list (the side bar's badge reads the pending ones).
#include <charconv>
#include <set>

#include "app/app.h"

namespace orvex {
namespace {

using http::Access;
using http::Request;
using http::Response;

Response list(App& app, const Request& req) {
    const auto status = req.query_value("status");
    static const std::set<std::string> known{"", "pending", "approved", "rejected"};
    if (!known.contains(status)) {
        return Response::error(400, "status must be pending, approved or rejected");
    }
    std::int64_t limit = 100;
    const auto text = req.query_value("limit");
    if (!text.empty()) std::from_chars(text.data(), text.data() + text.size(), limit);
    auto approvals = app.approvals.list(status, std::clamp<std::int64_t>(limit, 1, 1000));
    if (!approvals) return Response::error(500, "Could not read approvals");
    return Response::json(200, {{"approvals", *approvals}});
}

}  // namespace

void add_approvals_routes(App& app) {
    app.router.add("GET", "/api/orvex/approvals", Access::User,
                   [&app](Request& q) { return list(app, q); });
}

}  // namespace orvex
