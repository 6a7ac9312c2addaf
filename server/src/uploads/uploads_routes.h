#pragma once
// POST /api/orvex/uploads: one document (multipart field "file") attached to the next chat turn.
#include "http/router.h"
#include "uploads/uploads_repo.h"

namespace orvex {

void add_uploads_routes(http::Router& router, uploads::UploadsRepo& uploads);

} // namespace orvex
