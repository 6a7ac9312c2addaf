/*
 * Keeps each web view on permitted pages by attaching state under "orvex-navigation" and judging
 * WebKit's policy decisions and "create" requests with may_show. A main-frame response from a
 * permitted origin is shown, or becomes a download when its type cannot be displayed. Any other
 * main-frame response is ignored and handed to the opener, unless it answers the shell's own
 * expected load. New windows are never created; foreign addresses from them go to the opener.
 * Separately, bound_page_loads arms a timer on each load start and stops loads that outlast their
 * limit; both states live in the view's object data and are freed with it.
 */
#include "platform/navigation.h"

#include "config/app_config.h"
#include "config/capability.h"
#include "core/logging.h"
#include "platform/opener.h"

namespace orvex::platform {
namespace {

struct NavigationState {
    // A callable giving the server's address when one is known; it may be empty.
    bridge::ServerUrl server_url;
    std::string own_load; // the shell's own pending load, shown only if trusted
};

NavigationState* state_of(WebKitWebView* view) {
    return static_cast<NavigationState*>(g_object_get_data(G_OBJECT(view), "orvex-navigation"));
}

// With no server function, or no current address, this is empty, so only the other origins
// may_show knows can pass.
std::string current_server(const NavigationState& state) {
    return state.server_url ? state.server_url().value_or("") : "";
}

// Another program's page goes to the system's handler, if the opener may open it at all.
void hand_to_opener(const std::string& url) {
    auto& log = orvex::log::get(orvex::log::platform);
    if (auto opened = open_url(url); !opened)
        log.info("navigation to {} refused: {}", url, opened.error());
    else
        log.info("navigation to {} handed to the system's opener", url);
}

// The top-level document's response: ours is shown (or saved when the view cannot show it),
// anything else never replaces the page.
gboolean decide_response(NavigationState& state, WebKitResponsePolicyDecision* decision) {
    // Subframes and subresources keep WebKit's default handling; only the top-level document is
    // judged.
    if (!webkit_response_policy_decision_is_main_frame_main_resource(decision)) return FALSE;
    WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
    const char* uri = webkit_uri_response_get_uri(response);
    const std::string url = uri ? uri : "";
    // The expectation is consumed by the first main-frame response, matching or not, so it never
    // silences a later page; only an exact URL match counts as own.
    const bool own = !state.own_load.empty() && std::exchange(state.own_load, {}) == url;
    if (may_show(url, current_server(state))) {
        // A displayable response goes ahead by default; one the view cannot show, such as an
        // archive, is turned into a download.
        if (webkit_response_policy_decision_is_mime_type_supported(decision)) return FALSE;
        webkit_policy_decision_download(WEBKIT_POLICY_DECISION(decision));
        return TRUE;
    }
    webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
    // A response to the shell's own expected load that may not be shown is dropped without opening
    // anything.
    if (!own) hand_to_opener(url);
    return TRUE;
}

// A link asking for a second window: the shell has one window, so only another program's
// address goes anywhere (to the opener).
gboolean decide_new_window(NavigationState& state, WebKitNavigationPolicyDecision* decision) {
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(decision);
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string url = uri ? uri : "";
    // The request is ignored in every case, so the view never navigates for a new-window link.
    webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
    if (!may_show(url, current_server(state))) hand_to_opener(url);
    return TRUE;
}

// window.open: the shell has one window, so no second view is ever made.
GtkWidget* on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer) {
    NavigationState* state = state_of(view);
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string url = uri ? uri : "";
    // Returning null declines the new view; a view without navigation state hands nothing to the
    // opener.
    if (state && !url.empty() && !may_show(url, current_server(*state))) hand_to_opener(url);
    return nullptr;
}

gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
    NavigationState* state = state_of(view);
    // Views without install_navigation_policy keep WebKit's default handling for every decision.
    if (!state) return FALSE;
    switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
        return decide_response(*state, WEBKIT_RESPONSE_POLICY_DECISION(decision));
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
        return decide_new_window(*state, WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    default:
        return FALSE;
    }
}

// Per-view timeout for page loads; timer 0 means none is armed. The view pointer holds no
// reference; the bound is freed with the view's data.
struct LoadBound {
    std::chrono::milliseconds limit;
    std::function<void(WebKitWebView*)> on_stopped;
    guint timer = 0;
    WebKitWebView* view = nullptr;
};

gboolean on_load_overdue(gpointer data) {
    auto* bound = static_cast<LoadBound*>(data);
    // Returning G_SOURCE_REMOVE destroys this source, so its id is cleared first and no later
    // g_source_remove sees it.
    bound->timer = 0;
    // If the load has already ended, there is nothing to stop and on_stopped does not run.
    if (!webkit_web_view_is_loading(bound->view)) return G_SOURCE_REMOVE;
    const char* uri = webkit_web_view_get_uri(bound->view);
    orvex::log::get(orvex::log::platform)
        .warn("page load of {} did not finish within {} ms: stopped", uri ? uri : "(none)",
              bound->limit.count());
    webkit_web_view_stop_loading(bound->view);
    if (bound->on_stopped) bound->on_stopped(bound->view);
    return G_SOURCE_REMOVE;
}

void on_bounded_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto* bound = static_cast<LoadBound*>(data);
    if (event == WEBKIT_LOAD_STARTED) {
        // A new load restarts the timer, so each load gets the full limit from its own start.
        if (bound->timer) g_source_remove(bound->timer);
        bound->timer =
            g_timeout_add(static_cast<guint>(bound->limit.count()), on_load_overdue, bound);
    } else if (event == WEBKIT_LOAD_FINISHED && bound->timer) {
        g_source_remove(bound->timer);
        bound->timer = 0;
    }
}

} // namespace

void bound_page_loads(WebKitWebView* view, std::chrono::milliseconds limit,
                      std::function<void(WebKitWebView*)> on_stopped) {
    auto* bound = new LoadBound{limit, std::move(on_stopped), 0, view};
    // The destroy notify removes a pending timer before freeing the bound, so on_load_overdue
    // never runs with a freed bound.
    g_object_set_data_full(G_OBJECT(view), "orvex-load-bound", bound, [](gpointer p) {
        auto* b = static_cast<LoadBound*>(p);
        if (b->timer) g_source_remove(b->timer);
        delete b;
    });
    g_signal_connect(view, "load-changed", G_CALLBACK(on_bounded_load_changed), bound);
}

bool may_show(std::string_view url, std::string_view server_url) {
    // A page allowed by the default capability for this server is always shown.
    if (config::is_trusted_page(config::default_capability(), url, server_url)) return true;
#ifdef ORVEX_AUTOMATION
    // Development builds may show the console from its dev server.
    const auto dev = config::origin_of(config::app_config().dev_url);
    // The dev server only counts when its origin can be derived; otherwise only trusted pages
    // pass.
    if (dev && config::origin_of(url) == dev) return true;
#endif
    return false;
}

void install_navigation_policy(WebKitWebView* view, bridge::ServerUrl server_url) {
    // The state is freed when the view is destroyed or this data is set again.
    g_object_set_data_full(G_OBJECT(view), "orvex-navigation",
                           new NavigationState{std::move(server_url), {}},
                           [](gpointer p) { delete static_cast<NavigationState*>(p); });
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
    g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
}

void expect_own_load(WebKitWebView* view, const std::string& url) {
    // Does nothing for a view without install_navigation_policy.
    if (NavigationState* state = state_of(view)) state->own_load = url;
}

} // namespace orvex::platform
