/*
 * Serves the audit log to any signed-in user. The query string becomes a Filter, and the
 * repository lists the matching entries. A bad limit answers 400, and a storage error answers
 * through storage_failure.
 */
#include "audit/audit_routes.h"

#include <charconv>

#include "http/answers.h"

namespace orvex {
namespace {

using http::Request;
using http::Response;

std::expected<audit::Filter, std::string> read_filter(const Request& req) {
    audit::Filter f;
    // An empty query value counts as absent, so "?resource=" filters nothing.
    if (auto v = req.query_value("resource"); !v.empty()) f.resource = v;
    if (auto v = req.query_value("actionPrefix"); !v.empty()) f.action_prefix = v;
    if (auto v = req.query_value("limit"); !v.empty()) {
        std::int64_t n = 0;
        const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
        // The limit must parse as an integer in full: "20x" leaves end short, while "0" or "501"
        // fall outside 1..kMaxListed, and all of these get the same message. Without a limit the
        // Filter keeps its default of 50.
        if (ec != std::errc{} || end != v.data() + v.size() || n < 1 || n > audit::kMaxListed)
            return std::unexpected("limit must be a whole number from 1 to " +
                                   std::to_string(audit::kMaxListed));
        f.limit = n;
    }
    return f;
}

} // namespace

void add_audit_routes(http::Router& r, audit::AuditRepo audit_log) {
    r.add("GET", "/api/orvex/audit", http::Access::User, [audit_log](Request& req) {
        auto filter = read_filter(req);
        if (!filter) return Response::error(400, filter.error());
        auto entries = audit_log.list(*filter);
        if (!entries) return http::storage_failure("Could not read the audit log", entries.error());
        return Response::json(200, *entries);
    });
}

} // namespace orvex
