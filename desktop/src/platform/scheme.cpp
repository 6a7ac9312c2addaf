#include "platform/scheme.h"

#include <libsoup/soup.h>

#include "bundle/asset.h"
#include "config/app_config.h"
#include "config/capability.h"
#include "core/logging.h"
#include "platform/bridge.h"

namespace orvex::bundle {
namespace {

// The web view's own origin: the console page it shows, when that page is one of ours.
std::string allowed_origin(WebKitURISchemeRequest* request) {
    // A request may come without a view; then the page address and the server are both empty.
    WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
    const char* uri = view ? webkit_web_view_get_uri(view) : nullptr;
    const std::string server = view ? bridge::server_url_of(view).value_or("") : "";
    return orvex::config::scheme_cors_origin(orvex::config::default_capability(), uri ? uri : "",
                                             server);
}

void finish(WebKitURISchemeRequest* request, guint status, std::string body, std::string_view mime,
            const std::optional<std::string>& csp) {
    // The body moves into a heap string owned by the GBytes, so WebKit reads it without a copy and
    // it is freed with the last reference to the bytes.
    auto* owned = new std::string(std::move(body));
    const auto size = static_cast<gint64>(owned->size());
    GBytes* bytes = g_bytes_new_with_free_func(
        owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::string*>(p); },
        owned);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    // The stream holds its own reference to the bytes.
    g_bytes_unref(bytes);
    // The size is taken before any reading, so WebKit is told the full length.
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
    webkit_uri_scheme_response_set_status(response, status, nullptr);
    webkit_uri_scheme_response_set_content_type(response, std::string(mime).c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    if (csp) soup_message_headers_append(headers, "Content-Security-Policy", csp->c_str());
    soup_message_headers_append(headers, "Access-Control-Allow-Origin",
                                allowed_origin(request).c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
    // The local references are dropped once the request has been finished with the response.
    g_object_unref(response);
    g_object_unref(stream);
}

void on_request(WebKitURISchemeRequest* request, gpointer user_data) {
    const auto& table = *static_cast<const Table*>(user_data);
    const std::string path = scheme_url_path(webkit_uri_scheme_request_get_uri(request));
    auto asset = get_asset(table, path, orvex::config::app_config().csp);
    // A missing asset answers 404 with the lookup's error text as a plain-text body and no CSP
    // header.
    if (!asset) return finish(request, 404, asset.error(), "text/plain", std::nullopt);
    finish(request, 200, std::move(asset->bytes), asset->mime_type, asset->csp);
}

} // namespace

void register_scheme(WebKitWebContext* context, const Table& table) {
    // A context takes a scheme once; later views of the same context already have it.
    if (g_object_get_data(G_OBJECT(context), "orvex-desktop-scheme")) return;
    // The marker is the table pointer itself, which must outlive the context since on_request
    // reads it on every request.
    g_object_set_data(G_OBJECT(context), "orvex-desktop-scheme", const_cast<Table*>(&table));
    const std::string name(scheme_name);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    // The same name is registered as secure and CORS-enabled, matching the registration below.
    webkit_security_manager_register_uri_scheme_as_secure(security, name.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, name.c_str());
    webkit_web_context_register_uri_scheme(context, name.c_str(), on_request,
                                           const_cast<Table*>(&table), nullptr);
}

} // namespace orvex::bundle
