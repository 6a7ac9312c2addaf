#pragma once
// User templates: the gallery list, one template for the canvas draft, saving the canvas as a
// template and saving a stored pipeline as one. Credentials never reach a template.
#include "http/router.h"
#include "templates/templates_repo.h"

namespace orvex {

void add_templates_routes(http::Router& router, store::TemplatesRepo& templates);

} // namespace orvex
