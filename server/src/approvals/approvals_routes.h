#pragma once
// The approvals list (the side bar's badge reads the pending ones).
#include "approvals/approvals_repo.h"
#include "http/router.h"

namespace orvex {

void add_approvals_routes(http::Router& router, store::ApprovalsRepo& approvals);

} // namespace orvex
