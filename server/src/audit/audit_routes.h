#pragma once
// GET /api/orvex/audit?resource=&actionPrefix=&limit= → a bare list of entries, newest first.
#include "audit/audit_repo.h"
#include "http/router.h"

namespace orvex {

void add_audit_routes(http::Router& router, audit::AuditRepo audit_log);

} // namespace orvex
