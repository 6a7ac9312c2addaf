/*
 * Registers one signed-in GET route answering with the whole compiled connector catalogue.
 */
#include "connectors/connectors_routes.h"

#include "connectors/catalog.h"

namespace orvex {

void add_connectors_routes(http::Router& router) {
    router.add("GET", "/api/orvex/connectors", http::Access::User,
               [](http::Request&) { return http::Response::json(200, connectors::catalog()); });
}

} // namespace orvex
