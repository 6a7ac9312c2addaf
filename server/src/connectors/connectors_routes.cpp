// The connector catalogue the canvas offers when the user chooses sources and sinks.
#include "connectors/catalog.h"
#include "app/app.h"

namespace orvex {

void add_connectors_routes(App& app) {
    app.router.add("GET", "/api/orvex/connectors", http::Access::User, [](http::Request&) {
        return http::Response::json(200, connectors::catalog());
    });
}

}  // namespace orvex
